// Runs two programs alternately, each a number of times, and compares them: the median wall time
// of each, their ratio, and the peak memory (maximum resident set size) of each.
//   startup_runner RUNS -- SUBJECT [ARGS...] -- BASELINE [ARGS...]

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One run's wall time and peak resident memory.
struct Sample {
    double seconds = 0;
    long peak_kb = 0;
};

bool run_once(const std::vector<char*>& command, Sample& sample)
{
    // The clock starts before fork, so both programs are charged the same fork and reap costs.
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // The programs' own messages would only clutter the figures.
        const int null_fd = open("/dev/null", O_WRONLY);
        if (null_fd >= 0) {
            dup2(null_fd, STDOUT_FILENO);
            dup2(null_fd, STDERR_FILENO);
        }
        // execv does not search PATH, so the program must be named by a path. The vector must end
        // with a null pointer. If exec fails, the child exits with 127, which the parent reports
        // as a failed run.
        execv(command[0], command.data());
        std::perror(command[0]);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 gives the resource use of this child alone.
    if (wait4(child, &status, 0, &usage) != child)
        return false;
    sample.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sample.peak_kb = usage.ru_maxrss; // kilobytes on Linux
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // Prints the raw wait status, not the exit code. For example, exit code 1 shows as 256.
        std::fprintf(stderr, "%s ended with status %d\n", command[0], status);
        return false;
    }
    return true;
}

// Takes a copy, so sorting leaves the caller's vector alone. An even count averages the two middle
// values: {3,1,4,2} gives (2+3)/2 = 2.5. For long, the division truncates. The vector must not be
// empty.
template <typename T> T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    // The fewest arguments are the runner, RUNS, "--", a subject, "--" and a baseline.
    if (argc < 6 || std::strcmp(argv[2], "--") != 0) {
        std::fprintf(stderr, "usage: %s RUNS -- SUBJECT [ARGS...] -- BASELINE [ARGS...]\n",
                     argv[0]);
        return 2;
    }
    // Text that is not a number gives 0, which the check for fewer than one run rejects.
    const int runs = std::atoi(argv[1]);
    std::vector<char*> subject, baseline;
    std::vector<char*>* current = &subject;
    for (int i = 3; i < argc; ++i) {
        // Only the first later "--" switches to the baseline. Any further "--" is passed to the
        // baseline as an argument.
        if (std::strcmp(argv[i], "--") == 0 && current == &subject) {
            current = &baseline;
            continue;
        }
        current->push_back(argv[i]);
    }
    if (runs < 1 || subject.empty() || baseline.empty()) {
        std::fprintf(stderr, "nothing to run\n");
        return 2;
    }
    // These null pointers end the argument lists for execv.
    subject.push_back(nullptr);
    baseline.push_back(nullptr);

    // One run of each first, untimed, so that both start from warm caches.
    Sample warm;
    // The warm-up samples are discarded, but a failed warm-up ends the whole comparison.
    if (!run_once(subject, warm) || !run_once(baseline, warm))
        return 1;
    std::vector<double> subject_times, baseline_times, ratios;
    std::vector<long> subject_peaks, baseline_peaks;
    for (int run = 0; run < runs; ++run) {
        // a always holds the subject and b the baseline, whichever of them ran first.
        Sample a, b;
        // Alternating which goes first keeps a drift of the machine's load from favouring one.
        const bool subject_first = run % 2 == 0;
        if (!run_once(subject_first ? subject : baseline, subject_first ? a : b) ||
            !run_once(subject_first ? baseline : subject, subject_first ? b : a))
            return 1;
        subject_times.push_back(a.seconds);
        baseline_times.push_back(b.seconds);
        // Each pair's own ratio is kept. Its median can differ from the ratio of the two median
        // times.
        ratios.push_back(a.seconds / b.seconds);
        subject_peaks.push_back(a.peak_kb);
        baseline_peaks.push_back(b.peak_kb);
    }
    const double subject_median = median(subject_times);
    const double baseline_median = median(baseline_times);
    const long subject_peak = median(subject_peaks);
    const long baseline_peak = median(baseline_peaks);
    std::printf("start-up: %d runs each, alternately\n", runs);
    std::printf("  editor   median %.1f ms, peak memory %.1f MB\n", subject_median * 1000,
                subject_peak / 1024.0);
    std::printf("  baseline median %.1f ms, peak memory %.1f MB\n", baseline_median * 1000,
                baseline_peak / 1024.0);
    const double ratio = median(ratios);
    // The difference of the two median peaks, converted from kilobytes.
    const double extra_mb = (subject_peak - baseline_peak) / 1024.0;
    std::printf("RATIO %-26s %6.2fx  (median of the pairwise ratios; goal at most 1.3x: %s)\n",
                "whole-process start-up", ratio, ratio <= 1.3 ? "met" : "NOT met");
    std::printf("PEAK  editor %.1f MB, baseline %.1f MB, %+.1f MB  (goal at most +5 MB: %s)\n",
                subject_peak / 1024.0, baseline_peak / 1024.0, extra_mb,
                extra_mb <= 5 ? "met" : "NOT met");
    // Returns 0 even when a goal is not met. Only a failed run returns 1.
    return 0;
}
