#include "platform/file_io.h"

#include "platform/code_page.h"
#include "platform/text_lines.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace ferrowin {

QString describe_error(const QString& qt_error)
{
    QString reason = qt_error.trimmed();
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return reason.isEmpty() ? QStringLiteral("unknown error") : reason;
}

Result<QByteArray> read_whole_file(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() && info.isDir())
        return Failure{QStringLiteral("Cannot read \"%1\": it is a folder, not a file.").arg(path)};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure{QStringLiteral("Cannot open \"%1\": %2.")
                           .arg(path, describe_error(file.errorString()))};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Failure{QStringLiteral("Cannot read \"%1\": %2.")
                           .arg(path, describe_error(file.errorString()))};
    return bytes;
}

Result<QStringList> read_text_lines(const QString& path)
{
    Result<QByteArray> bytes = read_whole_file(path);
    if (!bytes)
        return Failure{bytes.error()};
    QStringList lines = decode_lines(bytes.value());
    if (lines.size() > max_line_count)
        return Failure{QStringLiteral("\"%1\" has %2 lines; at most %3 can be read.")
                           .arg(path, QString::number(lines.size()),
                                QString::number(max_line_count))};
    return lines;
}

Outcome write_file_atomically(const QString& path, QByteArrayView bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Failure{QStringLiteral("Cannot write \"%1\": %2.")
                           .arg(path, describe_error(file.errorString()))};
    if (!write_all(file, bytes)) {
        const QString reason = describe_error(file.errorString());
        file.cancelWriting();
        return Failure{QStringLiteral("Cannot write \"%1\": %2.").arg(path, reason)};
    }
    if (!file.commit())
        return Failure{QStringLiteral("Cannot write \"%1\": %2.")
                           .arg(path, describe_error(file.errorString()))};
    return {};
}

bool write_all(QFileDevice& file, QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 written = file.write(bytes.data() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return file.flush();
}

Result<QByteArray> join_ansi_lines(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        const std::optional<QByteArray> encoded = encode_ansi(line);
        if (!encoded)
            return Failure{QStringLiteral("\"%1\" holds characters that the Windows-1252 code "
                                          "page cannot hold.")
                               .arg(line)};
        bytes += *encoded;
        bytes += "\r\n";
    }
    return bytes;
}

bool path_exists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace ferrowin
