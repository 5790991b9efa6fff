#include "store/backups.h"

#include "platform/file_io.h"
#include "platform/paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#else
#include <qt_windows.h>
#endif

namespace ferrowin {

namespace {

const QString first_marker = QStringLiteral("first-backup.txt");
// A backup is written into ".<name>.partial" and renamed to its name when complete.
const QString partial_suffix = QStringLiteral(".partial");
const QString about_file = QStringLiteral("game-folder.txt");

// "000042-2026-12-13T00-40-05-123Z"; those of earlier versions have no number before the time,
// and may have "-2", "-3" ... after it when two were made in one millisecond. A clock far off
// gives a year of more than four digits.
const QRegularExpression
    backup_name(QStringLiteral("^(?:(\\d{6,18})-)?(\\d{4,})-(\\d\\d)-(\\d\\d)T(\\d\\d)-(\\d\\d)-("
                               "\\d\\d)-(\\d{3})Z(?:-(\\d+))?$"));

struct NameParts {
    qint64 number = 0;
    QDateTime made;
    int same_millisecond = 1;
};

std::optional<NameParts> name_parts(const QString& name)
{
    const QRegularExpressionMatch match = backup_name.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    NameParts parts;
    parts.number = match.captured(1).toLongLong();
    const auto at = [&](int i) {
        return match.captured(i).toInt();
    };
    parts.made = QDateTime(QDate(at(2), at(3), at(4)), QTime(at(5), at(6), at(7), at(8)), Qt::UTC);
    if (!match.captured(9).isEmpty())
        parts.same_millisecond = at(9);
    return parts;
}

QString name_of(qint64 number, const QDateTime& made)
{
    const QDate date = made.date();
    const QTime time = made.time();
    const auto two = [](int n) {
        return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    };
    return QStringLiteral("%1-%2-%3-%4T%5-%6-%7-%8Z")
        .arg(number, 6, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(two(date.month()), two(date.day()), two(time.hour()), two(time.minute()),
             two(time.second()))
        .arg(time.msec(), 3, 10, QLatin1Char('0'));
}

// A folder named as a backup is, that holds anything a backup never does, is the user's.
bool holds_only_backup_files(const QString& folder)
{
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                     QDir::System | QDir::NoDotAndDotDot);
    return std::all_of(names.begin(), names.end(), [](const QString& name) {
        return name == file_name(GameFile::actor) || name == file_name(GameFile::system) ||
               name == about_file;
    });
}

// The game folder that a backup's text file names: from its second line to the NUL after it, or
// as earlier versions wrote it, the second line.
QString folder_named_in(const QByteArray& about)
{
    const qsizetype start = about.indexOf('\n') + 1;
    if (start == 0)
        return {};
    qsizetype end = about.indexOf('\0', start);
    if (end < 0)
        end = about.indexOf('\n', start);
    return QString::fromUtf8(about.mid(start, end < 0 ? -1 : end - start));
}

bool is_link(const QFileInfo& info)
{
    return info.isSymLink()
#if QT_VERSION >= QT_VERSION_CHECK(6, 4, 0)
           || info.isJunction()
#endif
        ;
}

// A renamed folder is only durable once its parent folder is synced.
void sync_folder(const QString& folder)
{
#ifdef Q_OS_UNIX
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

// Renames a backup's folder, written whole, to its name.
bool rename_folder(const QString& from, const QString& to)
{
#ifdef Q_OS_WIN
    // A virus scanner reading a file just written into the folder keeps it from being renamed
    // for a moment.
    const std::wstring old_name = long_path(from);
    const std::wstring new_name = long_path(to);
    return wait_while_held(HeldCall::backup, from, [&]() -> unsigned long {
               return ::MoveFileExW(old_name.c_str(), new_name.c_str(), 0) ? 0 : ::GetLastError();
           }) == 0;
#else
    return QDir().rename(from, to);
#endif
}

} // namespace

Backups::Backups(QString data_folder, ReplacementFactory replacement_factory, Clock clock)
    : root_(data_folder.isEmpty() ? QString()
                                  : QDir(data_folder).filePath(QStringLiteral("backups")))
    , replacement_factory_(std::move(replacement_factory))
    , clock_(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
{
}

QString Backups::folder_of(const QString& game_folder) const
{
    const QString absolute = canonical_path(game_folder);
    QString readable = QFileInfo(absolute).fileName();
    readable.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]+")), QStringLiteral("_"));
    if (readable.isEmpty() || readable.startsWith(QLatin1Char('.')))
        readable.prepend(QStringLiteral("game"));
    const QByteArray hash =
        QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Sha1).toHex().left(10);
    return QDir(root_).filePath(readable.left(40) + QLatin1Char('-') + QString::fromLatin1(hash));
}

QString Backups::file_path(const Backup& backup, GameFile file)
{
    return QDir(backup.path).filePath(file_name(file));
}

Result<Backup> Backups::make(const QString& game_folder,
                             const std::vector<std::pair<GameFile, QByteArray>>& files) const
{
    if (root_.isEmpty())
        return Failure{.code = FailureCode::no_backup_folder};
    const QString folder = folder_of(game_folder);
    if (Outcome made = make_folders(folder); !made)
        return made.error();
    const std::vector<Backup> before = list(game_folder);
    const bool first = before.empty();

    // One above the highest number there, whatever the clock says; a name that is taken (by a
    // folder another window is writing) is passed over.
    QDateTime now = clock_().toUTC();
    if (!now.isValid() || now.date().year() < 1)
        now = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    qint64 number = 1;
    for (const Backup& backup : before)
        number = std::max(number, backup.number + 1);
    const auto not_written = [&](const Failure& why) {
        return caused_by(
            {.code = FailureCode::no_backup_written, .path = QDir::toNativeSeparators(folder)},
            why);
    };
    QString name;
    QString partial;
    for (int tries = 0;; ++tries, ++number) {
        name = name_of(number, now);
        partial = QDir(folder).filePath(QLatin1Char('.') + name + partial_suffix);
        const auto taken = [&] {
            return QFileInfo::exists(QDir(folder).filePath(name)) ||
                   QFileInfo(partial).isSymLink() || QFileInfo::exists(partial);
        };
        if (tries < 100 && taken())
            continue;
        if (QDir().mkdir(partial))
            break;
        if (tries < 100 && taken())
            continue;
        // Why it cannot be made, in the system's words.
        if (Outcome made = make_folders(partial); !made)
            return not_written(made.error());
        break;
    }
    auto give_up = [&](Failure failure) {
        QDir(partial).removeRecursively();
        return failure;
    };
    for (const auto& [file, bytes] : files) {
        Outcome written = write_new_file(QDir(partial).filePath(file_name(file)), bytes);
        if (!written)
            return give_up(not_written(written.error()));
    }
    // The folder's name ends at a NUL, so that a name with a line break comes back whole.
    const QByteArray about = "A backup that Ferrowin made of the game files of\n" +
                             game_folder.toUtf8() + '\0' + "\nat " +
                             now.toLocalTime().toString(Qt::ISODate).toUtf8() + ".\n";
    Outcome noted = write_new_file(QDir(partial).filePath(about_file), about);
    if (!noted)
        return give_up(noted.error());
    const QString done = QDir(folder).filePath(name);
    if (!rename_folder(partial, done))
        return give_up({.code = FailureCode::backup_not_renamed,
                        .path = QDir::toNativeSeparators(partial),
                        .args = {QDir::toNativeSeparators(done)}});
    sync_folder(folder);
    if (first) {
        Outcome marked = write_file_atomically(QDir(folder).filePath(first_marker), name.toUtf8(),
                                               replacement_factory_);
        Q_UNUSED(marked); // without the mark the oldest backup counts as the first
    }
    return Backup{done, now, first, number, game_folder};
}

std::vector<Backup> Backups::list(const QString& game_folder) const
{
    if (root_.isEmpty())
        return {};
    return list_in(folder_of(game_folder));
}

std::vector<Backup> Backups::list_in(const QString& backup_folder) const
{
    std::vector<Backup> found;
    const QDir folder(backup_folder);
    QString first_name;
    if (Result<QByteArray> marker =
            read_whole_file(folder.filePath(first_marker), settings_file_limit))
        first_name = QString::fromUtf8(marker->trimmed());
    // Links too, even those that lead nowhere: prune() removes them as links.
    std::vector<std::pair<Backup, int>> numbered;
    for (const QFileInfo& entry :
         folder.entryInfoList(QDir::Dirs | QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const std::optional<NameParts> parts = name_parts(entry.fileName());
        if (!parts || !(entry.isDir() || is_link(entry)) ||
            (!is_link(entry) && !holds_only_backup_files(entry.filePath())))
            continue;
        Backup backup{
            entry.filePath(), parts->made, entry.fileName() == first_name, parts->number, {}};
        if (Result<QByteArray> about =
                read_whole_file(folder.filePath(entry.fileName() + QLatin1Char('/') + about_file),
                                settings_file_limit))
            backup.game_folder = folder_named_in(about.value());
        numbered.emplace_back(std::move(backup), parts->same_millisecond);
    }
    // The newest first: by number; those without one by their time, and of two made in one
    // millisecond the later has the higher number after it.
    std::stable_sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) {
        if (a.first.number != b.first.number)
            return a.first.number > b.first.number;
        return a.first.made != b.first.made ? a.first.made > b.first.made : a.second > b.second;
    });
    for (auto& each : numbered)
        found.push_back(std::move(each.first));
    if (!found.empty() &&
        std::none_of(found.begin(), found.end(), [](const Backup& b) { return b.first; }))
        found.back().first = true;
    return found;
}

std::vector<Backup> Backups::list_elsewhere(const QString& game_folder) const
{
    std::vector<Backup> found;
    if (root_.isEmpty())
        return found;
    const QString own = QFileInfo(folder_of(game_folder)).fileName();
    const QString readable = own.left(own.lastIndexOf(QLatin1Char('-')));
    const QRegularExpression same_name(QLatin1Char('^') + QRegularExpression::escape(readable) +
                                       QStringLiteral("-[0-9a-f]{6,40}$"));
    const QDir root(root_);
    for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (name == own || !same_name.match(name).hasMatch())
            continue;
        for (Backup& backup : list_in(root.filePath(name)))
            found.push_back(std::move(backup));
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Backup& a, const Backup& b) { return a.made > b.made; });
    return found;
}

QStringList Backups::unfinished(const QString& game_folder) const
{
    QStringList found;
    if (root_.isEmpty())
        return found;
    const QDir folder(folder_of(game_folder));
    for (const QFileInfo& entry :
         folder.entryInfoList({QStringLiteral(".*") + partial_suffix}, QDir::Dirs | QDir::Hidden)) {
        if (!entry.isSymLink())
            found << entry.absoluteFilePath();
    }
    // And the temporary file of the mark of the first backup, being replaced.
    for (const QFileInfo& entry :
         folder.entryInfoList({first_marker + QStringLiteral(".*")}, QDir::Files | QDir::Hidden)) {
        if (!entry.isSymLink() && is_temporary_file_of(first_marker, entry.fileName()))
            found << entry.absoluteFilePath();
    }
    return found;
}

std::optional<Backup> Backups::first(const QString& game_folder) const
{
    for (const Backup& backup : list(game_folder)) {
        if (backup.first)
            return backup;
    }
    return std::nullopt;
}

void Backups::prune(const QString& game_folder, int keep, const QStringList& also_keep) const
{
    const std::vector<Backup> all = list(game_folder);
    for (std::size_t i = static_cast<std::size_t>(std::max(keep, 0)); i < all.size(); ++i) {
        if (!all[i].first && !also_keep.contains(all[i].path))
            remove(all[i]);
    }
}

void Backups::remove(const Backup& backup)
{
    const QFileInfo info(backup.path);
    if (is_link(info)) {
        QFile::remove(backup.path);
        return;
    }
    if (!info.isDir())
        return;
    // Only what a backup holds; whatever else came into it since stays, and so does the folder.
    const QDir folder(backup.path);
    for (const QString& name :
         {file_name(GameFile::actor), file_name(GameFile::system), about_file})
        QFile::remove(folder.filePath(name));
    QDir().rmdir(backup.path);
}

} // namespace ferrowin
