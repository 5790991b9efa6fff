#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace ferrowin {

namespace {

DiskLookupObserver& disk_lookup_observer()
{
    static DiskLookupObserver observer;
    return observer;
}

void tell(DiskLookup kind, const QString& path)
{
    if (const DiskLookupObserver& observer = disk_lookup_observer())
        observer(kind, path);
}

} // namespace

DiskLookupObserver observe_disk_lookups(DiskLookupObserver observer)
{
    return std::exchange(disk_lookup_observer(), std::move(observer));
}

#ifdef Q_OS_WIN

namespace {

// The name of an existing entry as the file system keeps it, whatever the case it was asked for
// in; empty when there is none. Only the last segment is looked up, and links are not followed:
// the entry's own name is the one shown.
QString name_on_disk(const QString& path)
{
    tell(DiskLookup::look_up, path);
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileExW(long_path(path).c_str(), FindExInfoBasic, &found,
                                             FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return {};
    ::FindClose(search);
    return QString::fromWCharArray(found.cFileName);
}

// How many characters of a path (in backslashes) name its root, which keeps its spelling:
// "C:\", "\\server\share\", a lone "\", or nothing for a relative path.
qsizetype root_length(const QString& path)
{
    if (path.startsWith(QLatin1String("\\\\"))) {
        // A share: "\\server\share" and the separator after it.
        qsizetype end = path.indexOf(QLatin1Char('\\'), 2);
        end = end < 0 ? -1 : path.indexOf(QLatin1Char('\\'), end + 1);
        return end < 0 ? path.size() : end + 1;
    }
    if (path.size() >= 2 && path[1] == QLatin1Char(':'))
        return path.size() > 2 && path[2] == QLatin1Char('\\') ? 3 : 2;
    return path.startsWith(QLatin1Char('\\')) ? 1 : 0;
}

} // namespace

std::wstring long_path(const QString& path)
{
    const std::wstring written = QDir::toNativeSeparators(path).toStdWString();
    if (written.empty() || written.starts_with(L"\\\\?\\") || written.starts_with(L"\\\\.\\"))
        return written;
    // The prefix turns off the system's own reading of the path, so the path is made whole
    // first, as the system reads it: absolute, without "." and "..", a device name ("NUL") as the
    // device. The system's own call does that, as it does for Qt.
    std::wstring full(::GetFullPathNameW(written.c_str(), 0, nullptr, nullptr), L'\0');
    const DWORD size =
        ::GetFullPathNameW(written.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (size == 0 || size >= full.size())
        return written;
    full.resize(size);
    if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\"))
        return full;
    if (full.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

QString native_path(const QString& path)
{
    // The file system finds a file whatever the case, but the path the program shows must name it
    // as it is on disk, as on Linux: each existing segment takes the spelling of its entry. What
    // does not exist stays as written, and so does everything below it.
    const QString written = QDir::toNativeSeparators(path);
    // "\\?\" and "\\.\" paths go to the system exactly as given.
    if (written.startsWith(QLatin1String("\\\\?\\")) ||
        written.startsWith(QLatin1String("\\\\.\\")))
        return written;
    const qsizetype root = root_length(written);
    QString result = written.left(root);
    if (root >= 2 && result[1] == QLatin1Char(':'))
        result[0] = result[0].toUpper(); // drive letters are shown in capitals
    const QStringList segments = written.mid(root).split(QLatin1Char('\\'));
    bool resolving = true;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString& segment = segments[i];
        if (i > 0)
            result += QLatin1Char('\\');
        QString chosen = segment;
        // No lookup for empty segments (doubled or trailing separators), "." and "..", or a
        // name with wildcards, which no entry can have.
        if (resolving && !segment.isEmpty() && segment != QLatin1String(".") &&
            segment != QLatin1String("..") && !segment.contains(QLatin1Char('*')) &&
            !segment.contains(QLatin1Char('?'))) {
            const QString found = name_on_disk(result + segment);
            if (found.isEmpty())
                resolving = false; // nothing below a missing folder can exist either
            else
                chosen = found;
        }
        result += chosen;
    }
    return result;
}

QString native_path_below(const QString& folder, const QString& below)
{
    const QString written = QDir::toNativeSeparators(folder);
    if (written.isEmpty())
        return {};
    tell(DiskLookup::look_up, written);
    if (::GetFileAttributesW(long_path(written).c_str()) == INVALID_FILE_ATTRIBUTES)
        return {};
    // Windows finds each segment whatever its case, in one look-up; the segments take the
    // spelling they have on disk, as with native_path().
    return native_path(below.isEmpty() ? written : written + QLatin1Char('\\') + below);
}

#else

namespace {

bool exists_as_written(const QString& path)
{
    tell(DiskLookup::look_up, path);
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The entry of `folder` whose name equals `name` without regard to case; the first one in name
// order when several do, so that the choice does not depend on the order of the listing.
QString find_entry_ignoring_case(const QString& folder, const QString& name)
{
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    tell(DiskLookup::listing, dir.path());
    const QStringList entries = dir.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

// `result` followed by `segments`, each one that does not exist as written matched without regard
// to case; from the first that matches nothing on, as written.
QString append_segments(QString result, const QStringList& segments)
{
    bool resolving = true;
    for (const QString& segment : segments) {
        const QString folder = result;
        if (!result.isEmpty() && !result.endsWith(QLatin1Char('/')))
            result += QLatin1Char('/');
        QString chosen = segment;
        if (resolving && segment != QLatin1String(".") && segment != QLatin1String("..") &&
            !exists_as_written(result + segment)) {
            const QString found = find_entry_ignoring_case(folder, segment);
            if (found.isEmpty())
                resolving = false; // nothing below a missing folder can exist either
            else
                chosen = found;
        }
        result += chosen;
    }
    return result;
}

QString with_slashes(const QString& path)
{
    QString slashed = path;
    return slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

} // namespace

QString native_path(const QString& path)
{
    const QString slashed = with_slashes(path);
    const bool absolute = slashed.startsWith(QLatin1Char('/'));
    const bool trailing = slashed.size() > 1 && slashed.endsWith(QLatin1Char('/'));
    QString result = append_segments(absolute ? QStringLiteral("/") : QString(),
                                     slashed.split(QLatin1Char('/'), Qt::SkipEmptyParts));
    if (trailing && !result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return result;
}

QString native_path_below(const QString& folder, const QString& below)
{
    const QString written = with_slashes(folder);
    if (written.isEmpty() || !exists_as_written(written))
        return {};
    return append_segments(written,
                           with_slashes(below).split(QLatin1Char('/'), Qt::SkipEmptyParts));
}

#endif

QString canonical_path(const QString& path)
{
    const QFileInfo info(native_path(path));
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace ferrowin
