#include "cli/command_line.h"

#include "cli/console_window.h"
#include "platform/program_texts.h"

#include "ferrowin_version.h"

#include <QDir>
#include <QFileInfo>

#include <map>
#include <optional>

namespace ferrowin {

namespace {

// The options of the command line. A new option is a row here, with the text rows of its help,
// and what run_command_line() does with it.
struct Option {
    const char* name;
    const char* alias;           // another name for it, or none
    bool takes_value;            // followed by a name ("--export FILE" or "--export=FILE")
    const char* usage;           // a line of the usage that starts with it, or none
    std::optional<TextKey> help; // what it does, below the usage line before it
};

constexpr Option options[] = {
    {"--export", nullptr, true, "--export FILE [--game DIR]", TextKey("[cli_help_export]")},
    {"--import", nullptr, true, "--import FILE [--game DIR] [--save [--accept-unusual]]",
     TextKey("[cli_help_import]")},
    {"--save", nullptr, false, nullptr, TextKey("[cli_help_save]")},
    {"--accept-unusual", nullptr, false, nullptr, TextKey("[cli_help_accept_unusual]")},
    {"--game", nullptr, true, nullptr, TextKey("[cli_help_game]")},
    {"--help", "-h", false, "--help | --version", std::nullopt},
    {"--version", nullptr, false, nullptr, std::nullopt},
};

// Qt's own options, each with a value, which a desktop passes to a program it restores; the
// window's QApplication reads them ("-session ID" or "--session=ID").
constexpr const char* qt_options[] = {"platform", "style", "session"};

// Which of Qt's options `argument` is, and whether its value is in it ("-style=fusion").
std::optional<bool> qt_option(const QString& argument)
{
    QString name = argument;
    if (name.startsWith(QLatin1String("--")))
        name.remove(0, 2);
    else if (name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    else
        return std::nullopt;
    const qsizetype equals = name.indexOf(QLatin1Char('='));
    const QString bare = equals < 0 ? name : name.left(equals);
    for (const char* option : qt_options) {
        if (bare == QLatin1String(option))
            return equals >= 0;
    }
    return std::nullopt;
}

// The options given, by name, with their values ("" for one without).
struct Request {
    std::map<QString, QString> given;
    bool has(const char* name) const { return given.count(QLatin1String(name)) > 0; }
    QString value(const char* name) const
    {
        const auto found = given.find(QLatin1String(name));
        return found == given.end() ? QString() : found->second;
    }
};

// The request, or what is wrong with the command line.
std::optional<QString> parse(const QStringList& arguments, Request& request)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const Option* option = nullptr;
        QString value;
        bool value_given = false;
        for (const Option& row : options) {
            const QLatin1String name(row.name);
            if (argument == name || (row.alias && argument == QLatin1String(row.alias))) {
                option = &row;
            } else if (row.takes_value && argument.startsWith(name + QLatin1Char('='))) {
                option = &row;
                value = argument.mid(name.size() + 1);
                value_given = true;
            }
            if (option)
                break;
        }
        if (!option)
            return text_of("[cli_unknown_option]").arg(argument);
        const QString name = QLatin1String(option->name);
        if (option->takes_value && !value_given) {
            // A name that starts like an option is an option forgotten its name; such a file
            // is given as --export=--name.
            if (i + 1 >= arguments.size() || arguments[i + 1].startsWith(QLatin1String("--")) ||
                arguments[i + 1].isEmpty())
                return text_of("[cli_needs_argument]").arg(name);
            value = arguments[++i];
        }
        if (option->takes_value && value.isEmpty())
            return text_of("[cli_needs_argument]").arg(name);
        if (request.given.count(name))
            return text_of("[cli_twice]").arg(name);
        request.given[name] = value;
    }
    if (request.has("--help") || request.has("--version"))
        return std::nullopt;
    if (request.has("--export") && request.has("--import"))
        return text_of("[cli_both_commands]");
    if (!request.has("--export") && !request.has("--import"))
        return text_of("[cli_no_command]");
    if (request.has("--save") && !request.has("--import"))
        return text_of("[cli_save_needs_import]");
    if (request.has("--accept-unusual") && !request.has("--save"))
        return text_of("[cli_accept_unusual_needs_save]");
    return std::nullopt;
}

void print_usage(QTextStream& out)
{
    const QString indent = QStringLiteral("      ");
    out << text_of("[cli_help_intro]") << Qt::endl;
    for (const Option& option : options) {
        if (option.usage) {
            out << QStringLiteral("  ferrowin ") << QLatin1String(option.usage) << Qt::endl;
            if (option.help)
                out << indent << text_of(*option.help) << Qt::endl;
        } else if (option.help) {
            out << indent << QLatin1String(option.name) << QStringLiteral(": ")
                << text_of(*option.help) << Qt::endl;
        }
    }
    out << text_of("[cli_help_exit]") << Qt::endl;
}

// A path as the user gave it, made absolute against the working folder.
QString absolute(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace

QStringList own_arguments(const QStringList& arguments)
{
    QStringList own;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (const std::optional<bool> value_in_it = qt_option(arguments[i])) {
            if (!*value_in_it)
                ++i; // its value
            continue;
        }
        own << arguments[i];
    }
    return own;
}

bool wants_command_line(const QStringList& arguments)
{
    return !own_arguments(arguments).isEmpty();
}

bool asks_for_usage(const QStringList& arguments)
{
    const QStringList own = own_arguments(arguments);
    Request request;
    return !parse(own, request) && (request.has("--help") || request.has("--version"));
}

int run_command_line(const QStringList& arguments, const EditorFolders& folders, QTextStream& out,
                     QTextStream& err)
{
    ConsoleWindow window(err);
    Editor editor(folders, window);
    // conf and the language as the window reads them, before anything is said.
    const QString conf_folder = editor.read_settings_without_window();
    Request request;
    if (const std::optional<QString> wrong = parse(own_arguments(arguments), request)) {
        err << text_of("[cli_wrong_usage]").arg(*wrong) << Qt::endl;
        print_usage(err);
        return exit_wrong_usage;
    }
    if (request.has("--help")) {
        print_usage(out);
        return exit_done;
    }
    if (request.has("--version")) {
        out << QStringLiteral("Ferrowin %1.%2.%3.%4")
                   .arg(version::major)
                   .arg(version::minor)
                   .arg(version::patch)
                   .arg(version::revision)
            << Qt::endl;
        return exit_done;
    }

    const QString folder = request.has("--game") ? absolute(request.value("--game")) : conf_folder;
    if (!editor.start_without_window(folder))
        return exit_failed;

    if (request.has("--export")) {
        // A file that is there is replaced, as cp does: a script asked for it by name.
        if (!editor.export_values(absolute(request.value("--export")),
                                  Editor::ExistingFile::replace))
            return exit_failed;
        out << window.status() << Qt::endl;
        return exit_done;
    }

    if (!editor.import_values(absolute(request.value("--import"))))
        return exit_failed;
    const QStringList changes = editor.value_changes();
    for (const QString& change : changes)
        out << change << Qt::endl;
    if (changes.isEmpty())
        err << text_of("[cli_no_changes]") << Qt::endl;
    if (!request.has("--save"))
        return exit_done;
    if (request.has("--accept-unusual"))
        editor.accept_unusual_values();
    editor.save();
    // A Save that was done leaves no changed value; one that was refused, failed or would have
    // asked leaves them all.
    if (window.asked() || editor.changed_count() > 0)
        return exit_failed;
    // As a load in the window does: the folder saved into goes first in the recent folders.
    editor.remember_game_folder();
    out << window.status() << Qt::endl;
    return exit_done;
}

} // namespace ferrowin
