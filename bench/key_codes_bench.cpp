// Cost of the key conversions per row, so that the fill pass's time is seen to lie in the
// database round trips and not in the conversions.
#include "keys/key_codes.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> HexKeys() {
    return {"00FF00AA11BB22CC", "0A1B", "7fffffffffffffff", "12-3456", "0123456789abcdefFF00"};
}

std::vector<std::string> AckyKeys() {
    return {"12-3456", "255-65535", "$FF-$FFFF", "5--6", "2147483648-1", "ABC-DEF", "123,45678"};
}

void BM_HexToInt64(benchmark::State& state) {
    const auto keys = HexKeys();
    for (auto _ : state) {
        for (const auto& key : keys) {
            benchmark::DoNotOptimize(keys::HexToInt64(key));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}
BENCHMARK(BM_HexToInt64);

void BM_AckyToInt64(benchmark::State& state) {
    const auto keys = AckyKeys();
    for (auto _ : state) {
        for (const auto& key : keys) {
            benchmark::DoNotOptimize(keys::AckyToInt64(key));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}
BENCHMARK(BM_AckyToInt64);

}  // namespace
