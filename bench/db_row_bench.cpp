// Cost of one row of the fill pass on the database side: a new statement text, three parameters,
// and an execution that starts a transaction, prepares, updates and commits. Most of the time is
// the synchronous page writes of the transaction start, the update and the commit.
#include <benchmark/benchmark.h>

#include <string>

#include "db/database.h"
#include "support/database_objects.h"
#include "support/firebird_fixtures.h"

namespace {

void BM_UpdateOneRow(benchmark::State& state) {
    test_support::TempDir dir;
    const std::string file = (dir / "CBASE.FDB").string();
    test_support::CreateKeyDatabase(file);
    test_support::Connection(file).Execute(
        "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 1000) DO BEGIN "
        "INSERT INTO fb_key (uid, inhex, acky) VALUES (:i, 'K' || :i, '12-34'); "
        "i = i + 1; END END");

    test_support::DatabaseObjects objects;
    objects.Open(file);
    db::UpdateStatement& update = objects.update;

    std::int64_t row = 0;
    for (auto _ : state) {
        update.SetText("UPDATE FB_KEY SET id=:id,cid=:cid WHERE inhex=:inhex");
        update.Parameter("id").SetAsInt64(row);
        update.Parameter("cid").SetAsInt64(786466);
        std::string key = "K";
        key += std::to_string(row % 1000);
        update.Parameter("inhex").SetAsString(key);
        update.Execute();
        ++row;
    }
    state.SetItemsProcessed(row);
}
BENCHMARK(BM_UpdateOneRow)->Unit(benchmark::kMillisecond);

}  // namespace
