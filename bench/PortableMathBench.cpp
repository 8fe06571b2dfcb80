/*
 * Times sine, cosine, arctangent and twelfth power in pairs, library against portable, through one
 * templated loop. Both halves of a pair get the same inputs, so their difference is the cost of
 * the function.
 */
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/core/PortableMath.h"

namespace fg {
namespace {

// What the portable functions cost against the C library's, over the angles a game turns by.
template <float (*Function)(float)>
void BM_Angle(benchmark::State& state) {
    float angle = -3;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Function(angle));
        // The angle climbs from -3 to just past 3 and starts over, about 6000 calls a lap, so the
        // argument keeps changing.
        angle = angle > 3 ? -3 : angle + 0.001f;
    }
}

float LibrarySin(float x) {
    return std::sin(x);
}
float LibraryCos(float x) {
    return std::cos(x);
}
// Beyond x = 1.5 the second argument turns negative, so the sweep reaches more than one quadrant.
float LibraryAtan2(float x) {
    return std::atan2(x, 1.5f - x);
}
float PortableAtan2(float x) {
    return portable::Atan2(x, 1.5f - x);
}
float LibraryPow(float x) {
    return std::pow(1.0f + x * 0.01f, 12.0f);
}
float PortablePow(float x) {
    return portable::Pow(1.0f + x * 0.01f, 12);
}

BENCHMARK(BM_Angle<LibrarySin>)->Name("BM_Sin/library");
BENCHMARK(BM_Angle<portable::Sin>)->Name("BM_Sin/portable");
BENCHMARK(BM_Angle<LibraryCos>)->Name("BM_Cos/library");
BENCHMARK(BM_Angle<portable::Cos>)->Name("BM_Cos/portable");
BENCHMARK(BM_Angle<LibraryAtan2>)->Name("BM_Atan2/library");
BENCHMARK(BM_Angle<PortableAtan2>)->Name("BM_Atan2/portable");
BENCHMARK(BM_Angle<LibraryPow>)->Name("BM_Pow12/library");
BENCHMARK(BM_Angle<PortablePow>)->Name("BM_Pow12/portable");

}  // namespace
}  // namespace fg
