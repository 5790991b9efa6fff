#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

namespace ferrowin {

#ifdef Q_OS_WIN

QString native_path(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

#else

namespace {

bool exists_as_written(const QString& path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

// The entry of `folder` whose name equals `name` without regard to case; the first one in name
// order when several do, so that the choice does not depend on the order of the listing.
QString find_entry_ignoring_case(const QString& folder, const QString& name)
{
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList entries = dir.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

} // namespace

QString native_path(const QString& path)
{
    QString slashed = path;
    slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool absolute = slashed.startsWith(QLatin1Char('/'));
    const bool trailing = slashed.size() > 1 && slashed.endsWith(QLatin1Char('/'));
    const QStringList segments = slashed.split(QLatin1Char('/'), Qt::SkipEmptyParts);

    QString result = absolute ? QStringLiteral("/") : QString();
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
    if (trailing && !result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return result;
}

#endif

} // namespace ferrowin
