// The file work of start-up and of a Save on game files of the largest size the editor reads.
//
// Start-up: both files into line arrays, the four immunity sections, the 21 key lookups and the
// 57 fields filled; its time is printed for scripts/bench.sh, which sets it against the whole
// process's start-up. Plain reading of both files is measured beside it for comparison.
// Save round trip: the same loading, then every field written back into the lines and both files
// saved as the editor saves them, with the note that a Save has started; baseline: both files
// read and written back with the same atomic method, and a note-sized file written the same way
// as often as the Save writes its note, so that it makes as many synced writes as the Save.
// Steam's library lists: the search for installations that the first start makes, on lists of
// the largest size it reads, and on lists of libraries that do not exist below a crowded folder;
// printed against the goal that the first window shows within a second.

#include "generated_game_files.h"

#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/steam_libraries.h"
#include "store/backups.h"
#include "store/game_files.h"
#include "values/field_values.h"
#include "values/save_plan.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>

using namespace ferrowin;

namespace {

// The 57 value fields as plain strings.
using FieldTexts = PerField<QString>;

struct Setup {
    QTemporaryDir folder;
    QString game_folder;
    QString actor_path;
    QString system_path;
    // The program's data folder, as the editor's: where a Save notes that it has started, and
    // where backups go.
    QString data_folder = folder.path() + QStringLiteral("/data");
    GameFileStore store{QStringList{QStringLiteral("/nonexistent-default-files/")}, data_folder};
    Backups backups{data_folder};

    Setup()
    {
        game_folder = folder.path() + QStringLiteral("/game");
        if (!folder.isValid() ||
            !bench::write_game_folder(game_folder, bench::generate_game_files())) {
            std::fprintf(stderr, "cannot write the generated game files\n");
            std::exit(1);
        }
        actor_path = game_file_path(game_folder, GameFile::actor);
        system_path = game_file_path(game_folder, GameFile::system);
    }
};

Setup& setup()
{
    static Setup instance;
    return instance;
}

void fail(benchmark::State& state, const QString& message)
{
    state.SkipWithError(message.toStdString().c_str());
}

// Both game files as plain bytes, the baselines' reading.
std::optional<std::pair<QByteArray, QByteArray>> read_both(benchmark::State& state)
{
    Setup& s = setup();
    Result<QByteArray> actor = read_whole_file(s.actor_path);
    Result<QByteArray> system = read_whole_file(s.system_path);
    if (!actor || !system) {
        fail(state, describe(actor ? system.error() : actor.error()));
        return std::nullopt;
    }
    return std::make_pair(std::move(actor).value(), std::move(system).value());
}

// What start-up does with the game files: both read into line arrays, every value looked up,
// and the 57 fields filled.
std::optional<FileValues> load_and_show(benchmark::State& state, FieldTexts& fields)
{
    Setup& s = setup();
    LineArray files[2];
    for (int i = 0; i < 2; ++i) {
        Result<LoadedFile> loaded =
            s.store.load_game_file(s.game_folder, edited_files[static_cast<size_t>(i)]);
        if (!loaded) {
            fail(state, describe(loaded.error()));
            return std::nullopt;
        }
        files[i] = std::move(loaded->lines);
    }
    FileValues values = read_file_values(files[0], &files[1]);
    for (FieldId field : all_fields)
        fields[field] = values.at(field) ? values.at(field)->text : QString();
    return values;
}

void startup_file_work(benchmark::State& state)
{
    for (auto _ : state) {
        FieldTexts fields;
        if (!load_and_show(state, fields))
            break;
        benchmark::DoNotOptimize(fields[all_fields.back()].constData());
    }
}

void startup_baseline_read(benchmark::State& state)
{
    for (auto _ : state) {
        const std::optional<std::pair<QByteArray, QByteArray>> files = read_both(state);
        if (!files)
            break;
        benchmark::DoNotOptimize(files->first.constData());
        benchmark::DoNotOptimize(files->second.constData());
    }
}

// Load, every one of the 57 fields changed, and a Save as the editor makes it: both files read
// again, every value found again in them, the edits made and both files replaced. The values
// alternate between two texts, so that every round writes.
void save(benchmark::State& state, bool with_backup)
{
    Setup& s = setup();
    int round = 0;
    for (auto _ : state) {
        FieldTexts fields;
        const std::optional<FileValues> loaded = load_and_show(state, fields);
        if (!loaded)
            break;
        std::vector<std::pair<FieldId, QString>> changed;
        for (FieldId field : all_fields)
            changed.emplace_back(field,
                                 round % 2 == 0 ? QStringLiteral("0.125") : QStringLiteral("2.5"));
        ++round;

        Result<LineArray> actor = s.store.read_game_file(s.game_folder, GameFile::actor);
        Result<LineArray> system = s.store.read_game_file(s.game_folder, GameFile::system);
        if (!actor || !system) {
            fail(state, describe(actor ? system.error() : actor.error()));
            break;
        }
        const FileValues now = read_file_values(actor.value(), &system.value());
        const SavePlan plan = plan_save(*loaded, now, changed);
        const std::vector<FileToSave> files{
            {GameFile::actor, apply_edits(actor->bytes(), plan.edits(false)), actor->bytes()},
            {GameFile::system, apply_edits(system->bytes(), plan.edits(true)), system->bytes()}};
        if (with_backup) {
            // As the editor does: both files as this Save read them, kept before either is
            // replaced.
            const Result<Backup> backup =
                s.backups.make(s.game_folder, {{GameFile::actor, actor->bytes()},
                                               {GameFile::system, system->bytes()}});
            if (!backup) {
                fail(state, describe(backup.error()));
                return;
            }
        }
        const Result<SavedFiles, WriteFailure> saved =
            s.store.save_game_files(s.game_folder, files);
        if (!saved) {
            fail(state, describe(saved.error().failure));
            return;
        }
        if (with_backup)
            s.backups.prune(s.game_folder, 20);
        benchmark::DoNotOptimize(values_after(now, plan).at(all_fields.front()));
    }
}

void save_round_trip(benchmark::State& state)
{
    save(state, false);
}

// The same Save with the backup the editor makes before it.
void save_round_trip_with_backup(benchmark::State& state)
{
    save(state, true);
}

// Both files read and written back atomically, each synced to the disk, after a small file
// written the same way and taken away at the end, as a Save's note is; the note is written again
// before each file with that file's temporary name added, as the Save names each temporary file
// in its note before it makes it. As many synced writes as the Save makes.
void save_baseline_copy(benchmark::State& state)
{
    Setup& s = setup();
    const QString note_path = s.folder.path() + QStringLiteral("/baseline-note.txt");
    const QByteArray note =
        s.game_folder.toUtf8() + "\n2026-12-13T12:00:00.000Z\ntemporary files:\n";
    const QByteArray actor_noted = note + s.actor_path.toUtf8() + ".ferrowin-a1B2c3\n";
    const QByteArray both_noted = actor_noted + s.system_path.toUtf8() + ".ferrowin-d4E5f6\n";
    for (auto _ : state) {
        const std::optional<std::pair<QByteArray, QByteArray>> files = read_both(state);
        if (!files)
            break;
        const std::array<Outcome, 5> written{write_file_atomically(note_path, note),
                                             write_file_atomically(note_path, actor_noted),
                                             write_file_atomically(s.actor_path, files->first),
                                             write_file_atomically(note_path, both_noted),
                                             write_file_atomically(s.system_path, files->second)};
        QFile::remove(note_path);
        for (const Outcome& outcome : written) {
            if (!outcome) {
                fail(state, describe(outcome.error()));
                return;
            }
        }
    }
}

// One library of Steam's list of libraries, in the newer layout.
QByteArray library_entry(int number, const QString& library)
{
    return "\t\"" + QByteArray::number(number) + "\"\n\t{\n\t\t\"path\"\t\t\"" + library.toUtf8() +
           "\"\n\t}\n";
}

// Steam's list of these libraries, in both of the places Steam keeps it below `home`.
bool write_library_lists(const QString& home, const QByteArray& entries)
{
    const QString steam = home + QStringLiteral("/.local/share/Steam");
    const QByteArray vdf = "\"libraryfolders\"\n{\n" + entries + "}\n";
    for (const char* place : {"/steamapps/", "/config/"}) {
        QDir().mkpath(steam + QLatin1String(place));
        QFile file(steam + QLatin1String(place) + QStringLiteral("libraryfolders.vdf"));
        if (!file.open(QIODevice::WriteOnly) || file.write(vdf) != vdf.size())
            return false;
    }
    return true;
}

// A library with a few folders in its steamapps/common, none of them the game.
void make_library(const QString& library)
{
    for (const char* game : {"/steamapps/common/Other", "/steamapps/common/Tools"})
        QDir().mkpath(library + QLatin1String(game));
}

// The search for installations below `home`, whose Steam folders `made` says were made.
void search_installations(benchmark::State& state, const QString& home, bool made)
{
    if (!made) {
        fail(state, QStringLiteral("cannot write the Steam library lists"));
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(find_game_installations(home));
}

// The search for installations in Steam's library lists that the first start's folder dialog
// makes, on the worst lists it may meet: libraryfolders.vdf of 1 MiB in both of Steam's places,
// each listing more than 10,000 libraries, the first 1,000 of which exist (with a few folders in
// their steamapps/common, none the game). The dialog waits for this before it is shown.
void first_start_steam_lists(benchmark::State& state)
{
    static QTemporaryDir home;
    static const bool made = [] {
        QByteArray entries;
        for (int i = 0; entries.size() < (1 << 20) - 200; ++i) {
            const QString library = home.path() + QStringLiteral("/libraries/%1").arg(i);
            if (i < 1000)
                make_library(library);
            entries += library_entry(i, library);
        }
        return write_library_lists(home.path(), entries);
    }();
    search_installations(state, home.path(), made);
}

// The same search on lists that name 1,000 libraries that do not exist, all below one folder of
// 20,000 entries (a crowded share or download folder), in both of Steam's places, and the Steam
// folder itself with a few games, none of them this one. A path that does not exist is left after
// one look-up: the crowded folder is never listed.
void first_start_missing_libraries(benchmark::State& state)
{
    static QTemporaryDir home;
    static const bool made = [] {
        const QString crowded = home.path() + QStringLiteral("/crowded");
        QDir().mkpath(crowded);
        for (int i = 0; i < 20000; ++i) {
            QFile entry(crowded + QStringLiteral("/entry-%1").arg(i));
            if (!entry.open(QIODevice::WriteOnly))
                return false;
        }
        make_library(home.path() + QStringLiteral("/.local/share/Steam"));
        QByteArray entries;
        for (int i = 0; i < 1000; ++i)
            entries += library_entry(i, crowded + QStringLiteral("/Library-%1").arg(i));
        return write_library_lists(home.path(), entries);
    }();
    search_installations(state, home.path(), made);
}

// Keeps the console output and remembers each benchmark's median real time for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                errors_ = true;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            // With repetitions the median aggregate wins over the single runs.
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate || !medians_.count(name) ||
                !has_aggregate_[name]) {
                medians_[name] = run.GetAdjustedRealTime();
                has_aggregate_[name] = has_aggregate_[name] || run.run_type == Run::RT_Aggregate;
            }
        }
    }

    double time_of(const std::string& name) const
    {
        const auto found = medians_.find(name);
        return found == medians_.end() ? 0 : found->second;
    }
    bool errors() const { return errors_; }

private:
    std::map<std::string, double> medians_;
    std::map<std::string, bool> has_aggregate_;
    bool errors_ = false;
};

void print_ratio(const RatioReporter& reporter, const char* what, const char* subject,
                 const char* baseline, double goal)
{
    const double subject_time = reporter.time_of(subject);
    const double baseline_time = reporter.time_of(baseline);
    if (subject_time <= 0 || baseline_time <= 0)
        return;
    const double ratio = subject_time / baseline_time;
    std::printf("RATIO %-26s %6.2fx  (%.3f ms against %.3f ms; goal at most %.1fx: %s)\n", what,
                ratio, subject_time, baseline_time, goal, ratio <= goal ? "met" : "NOT met");
}

} // namespace

BENCHMARK(startup_file_work)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(startup_baseline_read)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(save_round_trip)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(save_round_trip_with_backup)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(save_baseline_copy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(first_start_steam_lists)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(first_start_missing_libraries)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // "--write-game-folder DIR" only writes the generated files, for profiling by hand.
    if (argc == 3 && std::string(argv[1]) == "--write-game-folder")
        return bench::write_game_folder(QString::fromLocal8Bit(argv[2]),
                                        bench::generate_game_files())
                   ? 0
                   : 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    setup(); // the files are generated before anything is timed
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n");
    print_ratio(reporter, "save round trip", "save_round_trip", "save_baseline_copy", 2.0);
    print_ratio(reporter, "save with its backup", "save_round_trip_with_backup", "save_round_trip",
                2.0);
    for (const auto& [name, what] :
         {std::pair{"first_start_steam_lists", "the largest Steam library lists"},
          std::pair{"first_start_missing_libraries",
                    "1,000 missing libraries below a folder of 20,000 entries"}}) {
        const double steam_ms = reporter.time_of(name);
        std::printf("STEAM-LISTS %.3f ms  (%s at the first start; goal: the window within a "
                    "second: %s)\n",
                    steam_ms, what, steam_ms > 0 && steam_ms < 1000 ? "met" : "NOT met");
    }
    // For the share of the whole process's start-up that scripts/bench.sh works out.
    std::printf("FILE-WORK %.3f ms  (start-up file work; reading alone %.3f ms)\n",
                reporter.time_of("startup_file_work"), reporter.time_of("startup_baseline_read"));
    return reporter.errors() ? 1 : 0;
}
