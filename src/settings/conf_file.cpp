/*
 * Reads and writes the settings file "conf", whose lines are a header, the game folder marker, the
 * folder, the language marker and the language number. A ConfFile decides once, at construction,
 * whether the program folder can hold conf. When it can't, reading and writing turn to a conf in
 * the user's config folder. Writes go through write_file_atomically in the ANSI code page, or in
 * UTF-8 after a byte order mark. leftover_files finds the temporary files and write probes that
 * such writes leave behind in either folder.
 */
#include "settings/conf_file.h"

#include "platform/file_io.h"
#include "platform/number_text.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cmath>
#include <limits>

namespace ferrowin {

namespace {

const QString header_line = QStringLiteral("{general options}");
const QString game_folder_marker = QStringLiteral("[game_folder]");
const QString language_marker = QStringLiteral("[language]");

// The line after `index`; the line after the last line is the empty extra element.
QString line_after(const QStringList& lines, qsizetype index)
{
    return index + 1 < lines.size() ? lines[index + 1] : QString();
}

// Whether `conf` can be written in the program folder: the folder takes new files and a `conf`
// already there can be replaced. An administrator may have opened the folder but locked the file.
bool program_folder_holds_conf(const QString& folder, const QString& conf)
{
    if (!folder_is_writable(folder))
        return false;
    const QFileInfo existing(conf);
    return !existing.exists() || (existing.isFile() && existing.isWritable());
}

} // namespace

// The last marker wins. A marker on the final line gives an empty folder, and without any marker
// `current` is kept.
QString read_game_folder(const QStringList& lines, const QString& current)
{
    QString folder = current;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i] == game_folder_marker)
            folder = line_after(lines, i);
    }
    return folder;
}

std::optional<int> read_language_index(const QStringList& lines)
{
    QString value;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Unlike the game folder marker, this marker may stand anywhere within a line.
        if (lines[i].contains(language_marker))
            value = line_after(lines, i);
    }
    // No value or a blank one gives nothing, and a value that does not parse gives 0. A dot
    // becomes a comma first, so "2.5" and "2,5" read alike, and 2.5 rounds to 2.
    if (value.trimmed().isEmpty())
        return std::nullopt;
    QString comma_form = value;
    comma_form.replace(QLatin1Char('.'), QLatin1Char(','));
    const std::optional<double> number = parse_decimal_comma(comma_form);
    if (!number)
        return 0;
    const double rounded = std::nearbyint(*number); // the default rounding: halves to even
    // Beyond int's range also gives 0, so the cast below never overflows.
    if (rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(rounded);
}

namespace {
const QLatin1String write_test_prefix(".ferrowin-write-test-");
}

bool folder_is_writable(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    // QTemporaryFile replaces the six X's and removes the probe when it goes out of scope, so only
    // a probe left by an interrupted run stays behind.
    QTemporaryFile probe(QDir(folder).filePath(write_test_prefix + QStringLiteral("XXXXXX")));
    return probe.open();
}

// Windows separators are joined here and native_path turns them into this system's form.
ConfFile::ConfFile(QString program_folder, QString user_config_folder,
                   ReplacementFactory replacement_factory)
    : program_conf_(native_path(program_folder + QStringLiteral("\\conf")))
    , user_folder_(std::move(user_config_folder))
    , program_holds_conf_(program_folder_holds_conf(native_path(program_folder), program_conf_))
    , replacement_factory_(std::move(replacement_factory))
{
    if (!user_folder_.isEmpty())
        user_conf_ = QDir(user_folder_).filePath(QStringLiteral("conf"));
}

QString ConfFile::read_path() const
{
    // While the program folder cannot be written, a conf there is still read until a user conf
    // exists. The user conf is read once it exists, or when there is no program conf to read.
    if (program_holds_conf_ || user_conf_.isEmpty())
        return program_conf_;
    if (QFileInfo::exists(user_conf_) || !QFileInfo(program_conf_).isFile())
        return user_conf_;
    return program_conf_;
}

QStringList ConfFile::paths() const
{
    return user_conf_.isEmpty() ? QStringList{program_conf_}
                                : QStringList{program_conf_, user_conf_};
}

QString ConfFile::write_path() const
{
    if (program_holds_conf_)
        return program_conf_;
    if (user_conf_.isEmpty())
        return {};
    // The user folder is created on first write; failing that, or failing the write probe, an
    // empty path reports that nothing can be stored.
    if (!QDir().mkpath(user_folder_) || !folder_is_writable(user_folder_))
        return {};
    return user_conf_;
}

QStringList ConfFile::leftover_files() const
{
    QStringList found;
    for (const QString& conf : {program_conf_, user_conf_}) {
        if (conf.isEmpty())
            continue;
        const QFileInfo info(conf);
        for (const QFileInfo& entry :
             info.absoluteDir().entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            const QString name = entry.fileName();
            // A probe name is the prefix plus exactly the six characters that stood for "XXXXXX".
            if (is_temporary_file_of(info.fileName(), name) ||
                (name.startsWith(write_test_prefix) && name.size() == write_test_prefix.size() + 6))
                found << entry.absoluteFilePath();
        }
    }
    // Both confs may share a folder, which would list its files twice.
    found.removeDuplicates();
    return found;
}

bool ConfFile::exists() const
{
    return QFileInfo::exists(read_path());
}

Result<QStringList> ConfFile::read() const
{
    const QString path = read_path();
    // A missing file reads as no lines, not as a failure.
    if (!QFileInfo::exists(path))
        return QStringList{};
    Result<QStringList> lines = read_text_lines(path);
    if (!lines)
        return caused_by({.code = FailureCode::settings_unreadable}, lines.error());
    return lines;
}

Outcome ConfFile::write_lines(const QStringList& lines)
{
    const QString path = write_path();
    if (path.isEmpty())
        return Failure{.code = FailureCode::settings_not_stored,
                       .path = program_conf_,
                       .args = user_folder_.isEmpty() ? QStringList() : QStringList{user_folder_}};
    // In the code page as always, unless it cannot hold a line (a Cyrillic game folder, a
    // localised desktop folder): then in UTF-8 after a byte order mark, which tells the reader.
    Result<QByteArray> ansi = join_ansi_lines(lines);
    QByteArray bytes;
    if (ansi) {
        bytes = ansi.value();
    } else {
        // The same three bytes that byte_order_mark_length looks for. Every line, the last
        // included, ends in CR LF.
        bytes = "\xEF\xBB\xBF";
        for (const QString& line : lines)
            bytes += line.toUtf8() + "\r\n";
    }
    Outcome written = write_file_atomically(path, bytes, replacement_factory_);
    if (!written)
        return caused_by({.code = FailureCode::settings_not_written}, written.error());
    return {};
}

Outcome ConfFile::create(const QString& game_folder)
{
    // The language marker is the last line, so read_language_index finds only the empty element
    // after it and gives nothing.
    return write_lines({header_line, game_folder_marker, game_folder, language_marker});
}

Outcome ConfFile::write_language(const QString& game_folder, int language_index)
{
    // A number is written with a blank in front (the place of its sign) and one after it.
    const QString index_text = (language_index < 0 ? QString() : QStringLiteral(" ")) +
                               QString::number(language_index) + QStringLiteral(" ");
    return write_lines({header_line, game_folder_marker, game_folder, language_marker, index_text});
}

Outcome ConfFile::write_game_folder(const QString& game_folder, int language_index)
{
    // Here the number is written without blanks.
    return write_lines({header_line, game_folder_marker, game_folder, language_marker,
                        QString::number(language_index)});
}

} // namespace ferrowin
