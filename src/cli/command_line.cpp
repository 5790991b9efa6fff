#include "cli/command_line.h"

#include "cli/console_window.h"
#include "platform/program_texts.h"
#include "settings/conf_file.h"
#include "settings/language_files.h"

#include "ferrowin_version.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace ferrowin {

namespace {

const QString export_option = QStringLiteral("--export");
const QString import_option = QStringLiteral("--import");
const QString game_option = QStringLiteral("--game");
const QString save_option = QStringLiteral("--save");
const QString accept_unusual_option = QStringLiteral("--accept-unusual");
const QString help_option = QStringLiteral("--help");
const QString version_option = QStringLiteral("--version");

struct Request {
    std::optional<QString> export_file;
    std::optional<QString> import_file;
    std::optional<QString> game;
    bool save = false;
    bool accept_unusual = false;
    bool help = false;
    bool version = false;
};

// The request, or what is wrong with the command line.
std::optional<QString> parse(const QStringList& arguments, Request& request)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == help_option || argument == QLatin1String("-h")) {
            request.help = true;
            continue;
        }
        if (argument == version_option) {
            request.version = true;
            continue;
        }
        if (argument == save_option) {
            if (request.save)
                return text_of("[cli_twice]").arg(argument);
            request.save = true;
            continue;
        }
        if (argument == accept_unusual_option) {
            if (request.accept_unusual)
                return text_of("[cli_twice]").arg(argument);
            request.accept_unusual = true;
            continue;
        }
        bool named = false;
        for (const auto& [option, value] : {std::pair{&export_option, &request.export_file},
                                            std::pair{&import_option, &request.import_file},
                                            std::pair{&game_option, &request.game}}) {
            QString given;
            if (argument == *option) {
                // A name that starts like an option is an option forgotten its name; such a file
                // is given as --export=--name.
                if (i + 1 >= arguments.size() || arguments[i + 1].startsWith(QLatin1String("--")) ||
                    arguments[i + 1].isEmpty())
                    return text_of("[cli_needs_argument]").arg(*option);
                given = arguments[++i];
            } else if (argument.startsWith(*option + QLatin1Char('='))) {
                given = argument.mid(option->size() + 1);
                if (given.isEmpty())
                    return text_of("[cli_needs_argument]").arg(*option);
            } else {
                continue;
            }
            if (*value)
                return text_of("[cli_twice]").arg(*option);
            *value = given;
            named = true;
            break;
        }
        if (!named)
            return text_of("[cli_unknown_option]").arg(argument);
    }
    if (request.help || request.version)
        return std::nullopt;
    if (request.export_file && request.import_file)
        return text_of("[cli_both_commands]");
    if (!request.export_file && !request.import_file)
        return text_of("[cli_no_command]");
    if (request.save && !request.import_file)
        return text_of("[cli_save_needs_import]");
    if (request.accept_unusual && !request.save)
        return text_of("[cli_accept_unusual_needs_save]");
    return std::nullopt;
}

// The language the window would use, from conf; gives conf's lines. Nothing is written.
QStringList apply_window_language(const EditorFolders& folders, ConsoleWindow& window)
{
    const ConfFile conf(folders.program_folder, folders.user_config_folder);
    QStringList lines;
    if (conf.exists()) {
        Result<QStringList> read = conf.read();
        if (read)
            lines = read.value();
        else
            window.show_message(describe(read.error()), MessageIcon::information);
    }
    LanguageFiles languages(folders.program_folder);
    languages.discover();
    if (languages.language_count() > 0) {
        int index = read_language_index(lines);
        if (index < 0 || index >= languages.language_count())
            index = 0;
        Result<std::vector<LanguageText>> texts = languages.read_language(index);
        if (texts)
            apply_language_texts(texts.value());
        else
            window.show_message(describe(texts.error()), MessageIcon::information);
    }
    return lines;
}

void print_help(QTextStream& out)
{
    const QString program = QStringLiteral("ferrowin");
    out << text_of("[cli_help_intro]") << Qt::endl
        << QStringLiteral("  %1 --export FILE [--game DIR]").arg(program) << Qt::endl
        << QStringLiteral("      ") << text_of("[cli_help_export]") << Qt::endl
        << QStringLiteral("  %1 --import FILE [--game DIR] [--save [--accept-unusual]]")
               .arg(program)
        << Qt::endl
        << QStringLiteral("      ") << text_of("[cli_help_import]") << Qt::endl
        << QStringLiteral("      --save: ") << text_of("[cli_help_save]") << Qt::endl
        << QStringLiteral("      --accept-unusual: ") << text_of("[cli_help_accept_unusual]")
        << Qt::endl
        << QStringLiteral("  %1 --help | --version").arg(program) << Qt::endl
        << text_of("[cli_help_exit]") << Qt::endl;
}

// A path as the user gave it, made absolute against the working folder.
QString absolute(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace

bool wants_command_line(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        for (const QString& option : {export_option, import_option, game_option, save_option,
                                      accept_unusual_option, help_option, version_option}) {
            if (argument == option || argument.startsWith(option + QLatin1Char('=')))
                return true;
        }
        if (argument == QLatin1String("-h"))
            return true;
    }
    return false;
}

int run_command_line(const QStringList& arguments, const EditorFolders& folders, QTextStream& out,
                     QTextStream& err)
{
    ConsoleWindow window(err);
    const QStringList conf_lines = apply_window_language(folders, window);
    Request request;
    if (const std::optional<QString> wrong = parse(arguments, request)) {
        err << text_of("[cli_wrong_usage]").arg(*wrong) << Qt::endl;
        return exit_wrong_usage;
    }
    if (request.help) {
        print_help(out);
        return exit_done;
    }
    if (request.version) {
        out << QStringLiteral("Ferrowin %1.%2.%3.%4")
                   .arg(version::major)
                   .arg(version::minor)
                   .arg(version::patch)
                   .arg(version::revision)
            << Qt::endl;
        return exit_done;
    }

    Editor editor(folders, window);
    const QString folder =
        request.game ? absolute(*request.game) : read_game_folder(conf_lines, QString());
    if (!editor.start_without_window(folder))
        return exit_failed;

    if (request.export_file) {
        if (!editor.export_values(absolute(*request.export_file)))
            return exit_failed;
        out << window.status() << Qt::endl;
        return exit_done;
    }

    if (!editor.import_values(absolute(*request.import_file)))
        return exit_failed;
    const QStringList changes = editor.value_changes();
    for (const QString& change : changes)
        out << change << Qt::endl;
    if (changes.isEmpty())
        err << text_of("[cli_no_changes]") << Qt::endl;
    if (!request.save)
        return exit_done;
    if (request.accept_unusual)
        editor.accept_unusual_values();
    editor.save();
    // A Save that was done leaves no changed value; one that was refused, failed or would have
    // asked leaves them all.
    if (window.asked() || editor.changed_count() > 0)
        return exit_failed;
    out << window.status() << Qt::endl;
    return exit_done;
}

} // namespace ferrowin
