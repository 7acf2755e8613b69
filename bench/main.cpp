// Runs every benchmark of ruk_bench, then prints how each recordset figure
// compares with the same work done with plain SQLite calls ("<name>/recordset"
// against "<name>/sqlite").
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace {

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // the median of repetitions when there are some, else the run itself
        for (const Run &r : runs) {
            if (r.error_occurred)
                continue;
            const std::string name = r.run_name.str();
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (median)
                m_medians.insert(name);
            else if (r.run_type != Run::RT_Iteration || m_medians.count(name))
                continue;
            m_times[name] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
        }
    }

    void printRatios() const
    {
        const std::string ours = "/recordset", plain = "/sqlite";
        bool header = false;
        for (const auto &[name, t] : m_times) {
            const size_t at = name.find(ours);
            if (at == std::string::npos)
                continue;
            std::string other = name;
            other.replace(at, ours.size(), plain);
            const auto it = m_times.find(other);
            if (it == m_times.end() || it->second.real <= 0 || it->second.cpu <= 0)
                continue;
            if (!header) {
                std::printf("\n%-34s %11s %11s %7s %11s %11s %7s\n", "work", "recordset", "SQLite", "ratio",
                            "cpu rs", "cpu SQLite", "ratio");
                header = true;
            }
            std::string work = name;
            work.erase(at, ours.size());
            std::printf("%-34s %11.3f %11.3f %6.2fx %11.3f %11.3f %6.2fx\n", work.c_str(), t.real,
                        it->second.real, t.real / it->second.real, t.cpu, it->second.cpu,
                        t.cpu / it->second.cpu);
        }
        if (header)
            std::printf("(wall and CPU time in each benchmark's unit; ratio = recordset / plain SQLite)\n");
    }

private:
    struct Times {
        double real, cpu;
    };
    std::map<std::string, Times> m_times;
    std::set<std::string> m_medians;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
