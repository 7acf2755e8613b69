// Runs every benchmark of ruk_bench, then prints how each recordset figure
// compares with the same work done with plain SQLite calls ("<name>/recordset"
// against "<name>/sqlite").
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred)
                continue;
            m_times[r.benchmark_name()] = r.GetAdjustedRealTime();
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
            if (it == m_times.end() || it->second <= 0)
                continue;
            if (!header) {
                std::printf("\n%-44s %14s %14s %8s\n", "work", "recordset", "plain SQLite", "ratio");
                header = true;
            }
            std::string work = name;
            work.erase(at, ours.size());
            std::printf("%-44s %14.3f %14.3f %7.2fx\n", work.c_str(), t, it->second, t / it->second);
        }
        if (header)
            std::printf("(times in each benchmark's unit; ratio = recordset / plain SQLite)\n");
    }

private:
    std::map<std::string, double> m_times;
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
