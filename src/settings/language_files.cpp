#include "settings/language_files.h"

#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/text_lines.h"

#include <QDir>
#include <QHash>

#include <algorithm>

namespace ferrowin {

namespace {

const QHash<QString, const LanguageKey*>& keys_by_text()
{
    static const QHash<QString, const LanguageKey*> table = [] {
        QHash<QString, const LanguageKey*> keys;
        for (const LanguageKey& key : language_keys)
            keys.insert(QString::fromLatin1(key.key), &key);
        return keys;
    }();
    return table;
}

} // namespace

std::vector<LanguageText> language_texts(const QStringList& lines)
{
    std::vector<LanguageText> texts;
    const auto& keys = keys_by_text();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto found = keys.constFind(lines[i]);
        if (found == keys.cend())
            continue;
        QString text = i + 1 < lines.size() ? lines[i + 1] : QString();
        const LanguageKey& key = *found.value();
        const bool help = key.kind == LanguageTargetKind::main_control &&
                          (qstrcmp(key.control, "Text1") == 0 || qstrcmp(key.control, "Text3") == 0);
        const qsizetype longest = help ? max_help_text : max_language_text;
        const bool cut = text.size() > longest;
        if (cut)
            text.truncate(longest);
        if (found.value()->colon)
            text += QStringLiteral(": ");
        texts.push_back({found.value(), text, cut});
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
            target.set_control_text(main_window_name, QLatin1String(key.control), item.text);
            break;
        case LanguageTargetKind::immunity_row_labels:
            for (int difficulty = 0; difficulty < 4; ++difficulty)
                target.set_control_text(main_window_name,
                                        QStringLiteral("Label1_%1").arg(9 * difficulty + key.index),
                                        item.text);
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

Result<std::vector<LanguageText>> LanguageFiles::read_language(int index) const
{
    if (index < 0 || index >= language_count())
        return Failure{QStringLiteral("There is no language file number %1.").arg(index)};
    Result<QStringList> lines = read_text_lines(path_of(index));
    if (!lines)
        return Failure{QStringLiteral("The language \"%1\" was not applied. %2")
                           .arg(language_files_[index], lines.error())};
    return language_texts(lines.value());
}

} // namespace ferrowin
