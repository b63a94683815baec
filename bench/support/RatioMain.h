#pragma once

// A benchmark program whose figure is the ratio of two of its benchmarks in the same run: it
// prints the usual table, then ours/theirs (median real time) against the figure to hold.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

struct RatioFigure {
    const char* ours;   // benchmark function names
    const char* theirs;
    const char* what;   // printed before the ratio, e.g. "engine/bare time for 3000 steps"
    double figureToHold; // the ratio must stay at or below it
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(RatioFigure figure) : figure_(figure) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
                times_[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
        }
    }

    void PrintRatio()
    {
        if (times_[figure_.ours].empty() || times_[figure_.theirs].empty()) return;
        const double ratio = Median(times_[figure_.ours]) / Median(times_[figure_.theirs]);
        std::printf("%s: %.3f (figure to hold: <= %.2f) %s\n", figure_.what, ratio, figure_.figureToHold,
                    ratio <= figure_.figureToHold ? "holds" : "ABOVE FIGURE");
    }

private:
    static double Median(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }

    RatioFigure figure_;
    std::map<std::string, std::vector<double>> times_;
};

inline int RunWithRatio(int argc, char** argv, RatioFigure figure)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(figure);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio();
    benchmark::Shutdown();
    return 0;
}
