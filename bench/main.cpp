// Runs every benchmark of ruk_bench, then prints how each recordset figure
// compares with the same work done with plain SQLite calls ("<name>/recordset"
// against "<name>/sqlite"): run it with --benchmark_repetitions=N.
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <algorithm>
#include <map>
#include <vector>
#include <string>

namespace {

// Prints results as the console reporter does and also collects each repetition's times by
// benchmark name, so that printRatios() can set the pairs side by side once all runs are over.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Failed runs are left out, and so are aggregate rows such as mean or stddev, which would
    // otherwise be counted as further repetitions.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // every repetition, for the fastest and the median
        for (const Run &r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                m_times[r.run_name.str()].push_back({r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()});
    }

    void printRatios() const
    {
        const std::string ours = "/recordset", plain = "/sqlite";
        bool header = false;
        for (const auto &[name, t] : m_times) {
            const size_t at = name.find(ours);
            if (at == std::string::npos)
                continue;
            // "FindFirst/recordset" becomes "FindFirst/sqlite". If that name has no times, because
            // it was filtered out or failed, the pair is skipped.
            std::string other = name;
            other.replace(at, ours.size(), plain);
            const auto it = m_times.find(other);
            if (it == m_times.end())
                continue;
            // Printed with the first complete pair, so a run without pairs prints no table at all.
            if (!header) {
                std::printf("\n%-34s %11s %11s %7s %11s %11s %7s %11s %7s\n", "work", "recordset", "SQLite",
                            "ratio", "cpu rs", "cpu SQLite", "ratio", "median cpu", "ratio");
                header = true;
            }
            std::string work = name;
            work.erase(at, ours.size());
            const Times a = lowest(t), b = lowest(it->second);
            const double ma = medianCpu(t), mb = medianCpu(it->second);
            std::printf("%-34s %11.3f %11.3f %6.2fx %11.3f %11.3f %6.2fx %11.3f %6.2fx\n", work.c_str(),
                        a.real, b.real, a.real / b.real, a.cpu, b.cpu, a.cpu / b.cpu, ma, ma / mb);
        }
        if (header)
            std::printf("(the fastest repetition's wall and CPU time, and the median CPU time, in each "
                        "benchmark's unit; ratio = recordset / plain SQLite)\n");
    }

private:
    struct Times {
        double real, cpu;
    };
    // The two minima are taken separately and may come from different repetitions: (5, 4) and (6,
    // 3) give (5, 3). The list must not be empty, which holds because an entry in m_times is
    // created only by adding a time to it.
    static Times lowest(const std::vector<Times> &v)
    {
        Times out = v.front();
        for (const Times &t : v) {
            out.real = std::min(out.real, t.real);
            out.cpu = std::min(out.cpu, t.cpu);
        }
        return out;
    }
    static double medianCpu(const std::vector<Times> &v)
    {
        std::vector<double> c;
        for (const Times &t : v)
            c.push_back(t.cpu);
        std::sort(c.begin(), c.end());
        // An even count averages the middle two: 1, 2, 3, 10 gives 2.5.
        return c.size() % 2 ? c[c.size() / 2] : (c[c.size() / 2 - 1] + c[c.size() / 2]) / 2;
    }
    // A sorted map, so the table comes out in alphabetical order and not in running order.
    std::map<std::string, std::vector<Times>> m_times;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Takes the benchmark flags out of argv; whatever is left over is reported as unknown and ends
    // the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
