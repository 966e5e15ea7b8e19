// How parsing grows with the text: JSON parsed into the ordered document the level loader reads,
// for the two shapes that took the library's callback parser quadratic time (a long array of
// objects, and an object of many keys), each at two lengths ten times apart.
//
// The last line of output is `parse_scaling=<x>`: over the shapes, the largest median CPU time of
// the long text over the short one, divided by ten. Linear parsing gives about 1 (goal at most 2).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "RunTimes.h"
#include "level/JsonParser.h"

namespace holdline {
namespace {

constexpr int kRepetitions = 5;

// {"x":[{},{},...]}
std::string ArrayOfObjects(size_t count) {
  std::string text = "{\"x\":[";
  for (size_t i = 0; i < count; ++i) text += i == 0 ? "{}" : ",{}";
  return text + "]}";
}

// {"k0":0,"k1":0,...}
std::string ManyKeys(size_t count) {
  std::string text = "{";
  for (size_t i = 0; i < count; ++i) text += (i == 0 ? "\"k" : ",\"k") + std::to_string(i) + "\":0";
  return text + "}";
}

struct Shape {
  const char* name;
  std::string (*make)(size_t);
  size_t shortCount;
};

constexpr Shape kShapes[] = {
    {"ArrayOfObjects", ArrayOfObjects, 100000},
    {"ManyKeys", ManyKeys, 20000},
};

std::string Name(const Shape& shape, size_t count) {
  return std::string("Parse/") + shape.name + "/" + std::to_string(count);
}

}  // namespace
}  // namespace holdline

int main(int argc, char** argv) {
  using namespace holdline;
  if (!RunTimes::Initialize(&argc, argv)) return 1;
  for (const Shape& shape : kShapes) {
    for (const size_t count : {shape.shortCount, shape.shortCount * 10}) {
      benchmark::RegisterBenchmark(
          Name(shape, count).c_str(),
          [text = shape.make(count)](benchmark::State& state) {
            for (auto _ : state) {
              nlohmann::ordered_json document;
              if (ParseJsonText(text, document)) state.SkipWithError("refused");
              benchmark::DoNotOptimize(document);
            }
            state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
          })
          ->Repetitions(kRepetitions)
          ->Unit(benchmark::kMillisecond);
    }
  }
  RunTimes times;
  times.RunAll();
  double worst = 0.0;
  for (const Shape& shape : kShapes) {
    const double ratio = times.Ratio(Name(shape, shape.shortCount * 10), Name(shape, shape.shortCount));
    if (ratio <= 0.0) {
      std::printf("parse_scaling=n/a\n");
      return 0;
    }
    worst = std::max(worst, ratio / 10.0);
  }
  std::printf("parse_scaling=%.2f\n", worst);
  return 0;
}
