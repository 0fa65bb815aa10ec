// Time of the whole fill pass over fb_key tables of several sizes, with and without an index on
// fb_key.inhex. Every row costs a transaction start, a preparation, an update and a commit; the
// update finds its rows through inhex, so without the index each row scans the whole table and
// the pass grows with the square of the table.
//
//   build/release/bench/fill_pass_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <string>

#include "app/fill_pass.h"
#include "db/database.h"
#include "support/database_objects.h"
#include "support/firebird_fixtures.h"

namespace {

// The window's share of a row is measured apart (progress_row_bench); here only the rows count.
class CountedRows final : public app::FillProgress {
  public:
    void RowsCounted(int) override {}
    void RowDone() override { ++done; }
    std::int64_t done = 0;
};

void FillTable(const std::string& file, std::int64_t rows, bool with_index) {
    test_support::Connection setup(file);
    if (with_index) {
        setup.Execute("CREATE INDEX fb_key_inhex ON fb_key (inhex)");
    }
    setup.Execute("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < " +
                  std::to_string(rows) +
                  ") DO BEGIN INSERT INTO fb_key (uid, inhex, acky) VALUES (:i, "
                  "lpad(:i * 7919, 14, '0'), '12-' || mod(:i, 65536)); i = i + 1; END END");
}

void BM_FillPass(benchmark::State& state) {
    const std::int64_t rows = state.range(0);
    const bool with_index = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        test_support::TempDir dir;
        const std::string file = (dir / "CBASE.FDB").string();
        test_support::CreateKeyDatabase(file);
        FillTable(file, rows, with_index);
        test_support::DatabaseObjects objects;
        objects.Open(file);
        CountedRows progress;
        state.ResumeTiming();

        app::FillKeyTable(objects.rows, objects.update, progress);

        state.PauseTiming();
        objects.connection.Close();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_FillPass)
    ->ArgNames({"rows", "index"})
    ->ArgsProduct({{1000, 3000, 10000}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
