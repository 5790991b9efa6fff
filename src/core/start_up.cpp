/*
 * These are the start-up steps the window and the command line share. read_start_settings() reads
 * conf, lists the language files and picks a language. apply_language_file() puts one language
 * file into the program texts. check_game_folder() and folder_refusal() judge a named folder and
 * word the refusal. None of them writes a file.
 */
#include "core/start_up.h"

#include "platform/paths.h"
#include "platform/program_texts.h"
#include "platform/steam_libraries.h"

#include <QFileInfo>

#include <algorithm>

namespace ferrowin {

StartSettings read_start_settings(const ConfFile& conf, LanguageFiles& languages,
                                  const QStringList& ui_languages)
{
    StartSettings start;
    start.conf_found = conf.exists();
    if (start.conf_found) {
        Result<QStringList> read = conf.read();
        // A conf that exists but cannot be read leaves conf_lines empty, so the folder and
        // language are then chosen as on a first start.
        if (read)
            start.conf_lines = std::move(read).value();
        else
            start.conf_unreadable = read.error();
    }
    start.game_folder = read_game_folder(start.conf_lines, QString());
    // The files must be listed before language_for() can match their codes against the UI
    // languages.
    languages.discover();
    const std::optional<int> named = read_language_index(start.conf_lines);
    // conf's index is kept even if out of range; apply_language_file() then falls back to file 0.
    start.language_index = named ? *named : language_for(languages.language_codes(), ui_languages);
    return start;
}

AppliedLanguage apply_language_file(const LanguageFiles& languages, int index)
{
    AppliedLanguage applied;
    if (languages.language_count() == 0)
        return applied;
    // With 3 files, an index of 5 or -1 applies file 0, and applied.index reports 0.
    applied.index = index < 0 || index >= languages.language_count() ? 0 : index;
    Result<std::vector<LanguageText>> texts = languages.read_language(applied.index);
    // On a read failure apply_language_texts() is never called, so the earlier texts stay.
    if (!texts) {
        applied.failure = texts.error();
        return applied;
    }
    apply_language_texts(texts.value());
    applied.cut = std::any_of(texts->begin(), texts->end(),
                              [](const LanguageText& text) { return text.cut; });
    return applied;
}

FolderCheck check_game_folder(const QString& folder)
{
    // Each check runs only once the ones before it have passed, so an empty name never reaches the
    // file system.
    if (folder.isEmpty())
        return FolderCheck::none_named;
    if (!QFileInfo(native_path(folder)).isDir())
        return FolderCheck::not_a_folder;
    if (!holds_game_executable(folder))
        return FolderCheck::no_executable;
    return FolderCheck::usable;
}

QString folder_refusal(FolderCheck check, const QString& folder, QString* inside_game)
{
    // Cleared first, so the caller gets a game folder only from a no_executable check on a folder
    // inside one.
    if (inside_game)
        inside_game->clear();
    switch (check) {
    case FolderCheck::usable:
        return {};
    case FolderCheck::none_named:
        return text_of("[cli_no_game_folder]");
    case FolderCheck::not_a_folder:
        return text_of("[cli_not_a_folder]").arg(folder);
    case FolderCheck::no_executable:
        break;
    }
    // The reason once, then what to do: the game folder it lies in, where it lies in one.
    const QString reason =
        with_shown_executable(text_of("[set_game_path_window_missing_executable]")).arg(folder);
    const QString game = game_folder_above(folder);
    if (inside_game)
        *inside_game = game;
    // sentences() drops nothing here, since both parts are texts of the table.
    return sentences({reason, game.isEmpty()
                                  ? text_of("[set_game_path_window_message]")
                                  : text_of("[set_game_path_window_inside_game]").arg(game)});
}

} // namespace ferrowin
