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
#endif

namespace ferrowin {

namespace {

const QString name_format = QStringLiteral("yyyy-MM-ddTHH-mm-ss-zzz");
const QString first_marker = QStringLiteral("first-backup.txt");
const QString about_file = QStringLiteral("game-folder.txt");

// "2026-12-13T00-40-05-123Z", or with "-2", "-3" ... after it when that is taken.
const QRegularExpression
    backup_name(QStringLiteral("^(\\d{4}-\\d\\d-\\d\\dT\\d\\d-\\d\\d-\\d\\d-\\d{3})Z(-\\d+)?$"));

QDateTime made_at(const QString& name)
{
    const QRegularExpressionMatch match = backup_name.match(name);
    if (!match.hasMatch())
        return {};
    QDateTime made = QDateTime::fromString(match.captured(1), name_format);
    made.setTimeSpec(Qt::UTC);
    return made;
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

} // namespace

Backups::Backups(QString data_folder, ReplacementFactory replacement_factory)
    : root_(data_folder.isEmpty() ? QString()
                                  : QDir(data_folder).filePath(QStringLiteral("backups")))
    , replacement_factory_(std::move(replacement_factory))
{
}

QString Backups::folder_of(const QString& game_folder) const
{
    const QFileInfo info(native_path(game_folder));
    QString absolute = info.canonicalFilePath();
    if (absolute.isEmpty())
        absolute = QDir::cleanPath(info.absoluteFilePath());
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
    const bool first = list(game_folder).empty();

    const QDateTime now = QDateTime::currentDateTimeUtc();
    QString name = now.toString(name_format) + QLatin1Char('Z');
    for (int n = 2; QFileInfo::exists(QDir(folder).filePath(name)); ++n)
        name = now.toString(name_format) + QStringLiteral("Z-%1").arg(n);
    const QString partial =
        QDir(folder).filePath(QLatin1Char('.') + name + QStringLiteral(".partial"));
    QDir(partial).removeRecursively();
    const auto not_written = [&](const Failure& why) {
        return caused_by(
            {.code = FailureCode::no_backup_written, .path = QDir::toNativeSeparators(folder)},
            why);
    };
    if (Outcome made = make_folders(partial); !made)
        return not_written(made.error());
    auto give_up = [&](Failure failure) {
        QDir(partial).removeRecursively();
        return failure;
    };
    for (const auto& [file, bytes] : files) {
        Outcome written = write_new_file(QDir(partial).filePath(file_name(file)), bytes);
        if (!written)
            return give_up(not_written(written.error()));
    }
    const QByteArray about =
        QStringLiteral("A backup that Ferrowin made of the game files of\n%1\nat %2.\n")
            .arg(game_folder, now.toLocalTime().toString(Qt::ISODate))
            .toUtf8();
    Outcome noted = write_new_file(QDir(partial).filePath(about_file), about);
    if (!noted)
        return give_up(noted.error());
    const QString done = QDir(folder).filePath(name);
    if (!QDir().rename(partial, done))
        return give_up({.code = FailureCode::backup_not_renamed,
                        .path = QDir::toNativeSeparators(partial),
                        .args = {QDir::toNativeSeparators(done)}});
    sync_folder(folder);
    if (first) {
        Outcome marked = write_file_atomically(QDir(folder).filePath(first_marker), name.toUtf8(),
                                               replacement_factory_);
        Q_UNUSED(marked); // without the mark the oldest backup counts as the first
    }
    return Backup{done, made_at(name), first};
}

std::vector<Backup> Backups::list(const QString& game_folder) const
{
    std::vector<Backup> found;
    if (root_.isEmpty())
        return found;
    const QDir folder(folder_of(game_folder));
    QString first_name;
    if (Result<QByteArray> marker =
            read_whole_file(folder.filePath(first_marker), settings_file_limit))
        first_name = QString::fromUtf8(marker->trimmed());
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDateTime made = made_at(name);
        if (made.isValid())
            found.push_back({folder.filePath(name), made, name == first_name});
    }
    // The newest first; of two made in one millisecond the later has the higher number after it.
    auto number = [](const Backup& backup) {
        const QString suffix = backup_name.match(QFileInfo(backup.path).fileName()).captured(2);
        return suffix.isEmpty() ? 1 : suffix.mid(1).toInt();
    };
    std::stable_sort(found.begin(), found.end(), [&](const Backup& a, const Backup& b) {
        return a.made != b.made ? a.made > b.made : number(a) > number(b);
    });
    if (!found.empty() &&
        std::none_of(found.begin(), found.end(), [](const Backup& b) { return b.first; }))
        found.back().first = true;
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

void Backups::prune(const QString& game_folder, int keep, const QString& also_keep) const
{
    const std::vector<Backup> all = list(game_folder);
    for (std::size_t i = static_cast<std::size_t>(std::max(keep, 0)); i < all.size(); ++i) {
        if (!all[i].first && all[i].path != also_keep)
            QDir(all[i].path).removeRecursively();
    }
}

} // namespace ferrowin
