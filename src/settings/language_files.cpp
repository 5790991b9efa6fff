#include "settings/language_files.h"

#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/program_texts.h"
#include "platform/text_lines.h"

#include <QDir>
#include <QHash>

#include <algorithm>

namespace ferrowin {

std::vector<LanguageText> language_texts(const QStringList& lines,
                                         const std::vector<LanguageKey>& keys)
{
    QHash<QString, const LanguageKey*> by_text;
    for (const LanguageKey& key : keys)
        by_text.insert(QString::fromLatin1(key.key), &key);
    std::vector<LanguageText> texts;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto found = by_text.constFind(lines[i]);
        if (found == by_text.cend())
            continue;
        const LanguageKey& key = *found.value();
        QString text = i + 1 < lines.size() ? lines[i + 1] : QString();
        const qsizetype longest = key.kind == LanguageTargetKind::help_text ||
                                          key.kind == LanguageTargetKind::program_text
                                      ? max_help_text
                                      : max_language_text;
        const bool cut = text.size() > longest;
        if (cut)
            text.truncate(longest);
        if (key.colon)
            text += QStringLiteral(": ");
        texts.push_back({&key, text, cut});
    }
    return texts;
}

void apply_language_texts(const std::vector<LanguageText>& texts, LanguageTarget& target,
                          LanguageState& state)
{
    for (const LanguageText& item : texts) {
        const LanguageKey& key = *item.key;
        switch (key.kind) {
        case LanguageTargetKind::main_control:
        case LanguageTargetKind::help_text:
            target.set_control_text(main_window_name, QLatin1String(key.control), item.text);
            break;
        case LanguageTargetKind::labels:
            for (int i = 0; i < key.label_count; ++i)
                target.set_label_text(key.index + i * key.label_stride, item.text);
            break;
        case LanguageTargetKind::dialog_control:
            target.set_control_text(game_path_window_name, QLatin1String(key.control), item.text);
            break;
        case LanguageTargetKind::status_text: {
            QString* texts[] = {&state.status_texts.created, &state.status_texts.loaded,
                                &state.status_texts.saved, &state.status_texts.default_values};
            *texts[key.index] = item.text;
            break;
        }
        case LanguageTargetKind::wrong_path_message:
            state.wrong_path_message = item.text;
            break;
        case LanguageTargetKind::missing_executable:
            state.missing_executable_message = item.text;
            break;
        case LanguageTargetKind::program_text:
            set_program_text(static_cast<std::size_t>(key.index), item.text);
            break;
        }
    }
}

LanguageFiles::LanguageFiles(QString program_folder)
    : program_folder_(std::move(program_folder))
{
}

void LanguageFiles::discover()
{
    const QDir folder(native_path(program_folder_ + languages_dir()));
    QStringList names = folder.entryList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name);
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    if (names.size() > max_line_count)
        names.resize(max_line_count);
    language_files_ = names;
}

QString LanguageFiles::path_of(int index) const
{
    if (index < 0 || index >= language_count())
        return {};
    return native_path(program_folder_ + languages_dir() + language_files_[index]);
}

Result<std::vector<LanguageText>>
LanguageFiles::read_language(int index, const std::vector<LanguageKey>& keys) const
{
    if (index < 0 || index >= language_count())
        return Failure{text_of("[msg_no_language_file]").arg(index)};
    Result<QStringList> lines = read_text_lines(path_of(index));
    if (!lines)
        return Failure{
            text_of("[msg_language_not_applied]").arg(language_files_[index], lines.error())};
    return language_texts(lines.value(), keys);
}

QString LanguageFiles::language_name(int index) const
{
    QString file = language_files_.value(index);
    if (file.endsWith(QLatin1String(".lng"), Qt::CaseInsensitive))
        file.chop(4);
    static const std::vector<LanguageKey> keys{language_name_key};
    const Result<std::vector<LanguageText>> texts = read_language(index, keys);
    if (!texts || texts->empty())
        return file;
    QString name = texts->back().text.trimmed();
    name.truncate(max_language_text);
    return name.isEmpty() ? file : name;
}

} // namespace ferrowin
