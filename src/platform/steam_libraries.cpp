#include "platform/steam_libraries.h"

#include "platform/file_io.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace ferrowin {

namespace {

// A libraryfolders.vdf holds a few lines per library; anything larger is no such file.
constexpr qint64 vdf_limit = 1024 * 1024;
// Each library is looked into on every first start; a list longer than any real one would keep
// the window from showing. The libraries beyond this many are not read.
constexpr qsizetype library_limit = 1000;

enum class TokenKind { text, open, close, end };

struct Token {
    TokenKind kind = TokenKind::end;
    QByteArray text;
};

// Splits KeyValues text into strings and braces. Whatever cannot be understood is skipped, so
// that a damaged file still yields what it holds before and after the damage.
class VdfTokens {
public:
    explicit VdfTokens(QByteArrayView text)
        : text_(text)
    {
    }

    Token next()
    {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0') {
                ++pos_;
            } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
                skip_line();
            } else if (c == '[') {
                skip_condition();
            } else if (c == '{') {
                ++pos_;
                return {TokenKind::open, {}};
            } else if (c == '}') {
                ++pos_;
                return {TokenKind::close, {}};
            } else if (c == '"') {
                return quoted();
            } else {
                return bare();
            }
        }
        return {};
    }

private:
    void skip_line()
    {
        while (pos_ < text_.size() && text_[pos_] != '\n')
            ++pos_;
    }

    // Platform conditions such as [$WIN32] after a value: they never hold a library path.
    void skip_condition()
    {
        while (pos_ < text_.size() && text_[pos_] != ']' && text_[pos_] != '\n')
            ++pos_;
        if (pos_ < text_.size() && text_[pos_] == ']')
            ++pos_;
    }

    // A quoted string with the escapes Steam writes (\\ and \", also \n and \t). Any other
    // backslash stays as it is: a hand-edited Windows path often has single backslashes.
    Token quoted()
    {
        ++pos_;
        QByteArray out;
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c == '"')
                return {TokenKind::text, out};
            if (c == '\\' && pos_ < text_.size()) {
                const char escaped = text_[pos_];
                if (escaped == '\\' || escaped == '"') {
                    out += escaped;
                    ++pos_;
                    continue;
                }
                if (escaped == 'n' || escaped == 't') {
                    out += escaped == 'n' ? '\n' : '\t';
                    ++pos_;
                    continue;
                }
            }
            out += c;
        }
        return {}; // a string that never ends: the file broke off here
    }

    Token bare()
    {
        const qsizetype start = pos_;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0' || c == '"' ||
                c == '{' || c == '}')
                break;
            ++pos_;
        }
        return {TokenKind::text, text_.sliced(start, pos_ - start).toByteArray()};
    }

    QByteArrayView text_;
    qsizetype pos_ = 0;
};

bool is_number(const QByteArray& key)
{
    return !key.isEmpty() &&
           std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool same_key(const QByteArray& key, const char* name)
{
    return key.compare(QByteArrayView(name), Qt::CaseInsensitive) == 0;
}

// Whether the text holds the libraries' block at its top level, and the paths in it.
struct VdfLibraries {
    bool found = false;
    QStringList paths;
};

VdfLibraries read_vdf(QByteArrayView text)
{
    VdfLibraries result;
    VdfTokens tokens(text);
    // Only the depth is kept, not a tree, so that no nesting of braces can exhaust the stack.
    int depth = 0;
    bool in_libraries = false; // inside the top-level "libraryfolders" block
    QByteArray key;
    bool has_key = false;
    while (true) {
        const Token token = tokens.next();
        if (token.kind == TokenKind::end)
            break;
        if (token.kind == TokenKind::open) {
            if (depth == 0 && has_key && same_key(key, "libraryfolders")) {
                in_libraries = true;
                result.found = true;
            }
            ++depth;
            has_key = false;
        } else if (token.kind == TokenKind::close) {
            if (depth > 0)
                --depth;
            if (depth == 0)
                in_libraries = false;
            has_key = false;
        } else if (!has_key) {
            key = token.text;
            has_key = true;
        } else {
            // A key's value. Older files list a library as a numbered value of the top block,
            // newer ones as the "path" of a numbered block inside it.
            const bool library = in_libraries && ((depth == 1 && is_number(key)) ||
                                                  (depth == 2 && same_key(key, "path")));
            if (library && !token.text.isEmpty() && result.paths.size() < library_limit)
                result.paths << QString::fromUtf8(token.text);
            has_key = false;
        }
    }
    return result;
}

QString clean_folder(const QString& path)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

// One name for an existing folder however it is reached, so that links and second names count
// once; nothing where `folder` does not exist as written, which takes one look-up.
std::optional<QString> identity(const QString& folder)
{
    const QString native = native_path_below(folder, {});
    if (native.isEmpty())
        return std::nullopt;
    const QString canonical = QFileInfo(native).canonicalFilePath();
    return canonical.isEmpty() ? clean_folder(folder) : canonical;
}

// The game's executable below its folder, as the game's tools write it.
const QLatin1String game_executable("bin\\XR_3DA.exe");

bool is_shown_file(const QString& path)
{
    const QFileInfo file(path);
    return !path.isEmpty() && file.isFile() && !file.isHidden();
}

} // namespace

QStringList library_paths_in_vdf(QByteArrayView text)
{
    return read_vdf(text).paths;
}

QStringList steam_folders(const QString& home)
{
    QStringList folders;
#ifdef Q_OS_WIN
    Q_UNUSED(home);
    const QSettings user(QStringLiteral("HKEY_CURRENT_USER\\Software\\Valve\\Steam"),
                         QSettings::NativeFormat);
    const QString path = user.value(QStringLiteral("SteamPath")).toString();
    if (!path.isEmpty())
        folders << clean_folder(path);
    // Where the installer put Steam, for a user who has not started it yet.
    const QSettings machine(
        QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Valve\\Steam"),
        QSettings::NativeFormat);
    const QString installed = machine.value(QStringLiteral("InstallPath")).toString();
    if (!installed.isEmpty())
        folders << clean_folder(installed);
#else
    if (home.isEmpty())
        return folders;
    const QDir dir(home);
    const QString flatpak = QStringLiteral(".var/app/com.valvesoftware.Steam/");
    for (const QString& relative : {
             QStringLiteral(".local/share/Steam"),
             QStringLiteral(".steam/steam"),
             QStringLiteral(".steam/root"),
             flatpak + QStringLiteral(".local/share/Steam"),
             flatpak + QStringLiteral("data/Steam"),
             flatpak + QStringLiteral(".steam/steam"),
             QStringLiteral("snap/steam/common/.local/share/Steam"),
         })
        folders << dir.filePath(relative);
#endif
    return folders;
}

QStringList steam_libraries(const QStringList& steam_folders)
{
    QStringList libraries;
    QSet<QString> seen;
    // Each library path is looked up once, however many lists name it: one that does not exist is
    // left at that.
    QHash<QString, std::optional<QString>> identities;
    const auto identity_of_library = [&](const QString& library) {
        const QString folder = clean_folder(library);
        const auto known = identities.constFind(folder);
        return known != identities.cend() ? *known : *identities.insert(folder, identity(folder));
    };
    const auto add = [&](const QString& library) {
        const std::optional<QString> known = identity_of_library(library);
        if (libraries.size() >= library_limit || !known || seen.contains(*known))
            return;
        seen.insert(*known);
        libraries << clean_folder(library);
    };
    for (const QString& steam : steam_folders) {
        for (const char* file : {"steamapps\\libraryfolders.vdf", "config\\libraryfolders.vdf"}) {
            const QString list = native_path_below(steam, QLatin1String(file));
            if (list.isEmpty())
                continue;
            Result<QByteArray> bytes = read_whole_file(list, vdf_limit);
            if (!bytes)
                continue;
            const VdfLibraries read = read_vdf(bytes.value());
            if (!read.found)
                continue;
            // Older files leave out the Steam folder itself; it is always a library, and the
            // first. Where the file names it, its name there is taken: the folder was reached
            // through a link more often than not.
            const std::optional<QString> steam_identity = identity_of_library(steam);
            if (std::none_of(read.paths.begin(), read.paths.end(), [&](const QString& library) {
                    return identity_of_library(library) == steam_identity;
                }))
                add(steam);
            for (const QString& library : read.paths)
                add(library);
        }
    }
    return libraries;
}

bool holds_game_executable(const QString& folder)
{
    return is_shown_file(native_path(folder + QLatin1Char('\\') + game_executable));
}

QString shown_game_executable()
{
    return QDir::toNativeSeparators(
        QString(game_executable).replace(QLatin1Char('\\'), QLatin1Char('/')));
}

QString with_shown_executable(QString text)
{
    return text.replace(game_executable, shown_game_executable(), Qt::CaseInsensitive);
}

QString game_folder_above(const QString& folder)
{
    QDir dir(QFileInfo(native_path(folder)).absoluteFilePath());
    while (dir.cdUp()) {
        if (holds_game_executable(dir.path()))
            return QDir::toNativeSeparators(dir.path());
    }
    return {};
}

QStringList game_installations(const QStringList& libraries)
{
    QStringList found;
    QSet<QString> seen;
    for (const QString& library : libraries) {
        // The library's path is taken as written; only the program's own segments below it are
        // matched without regard to case.
        const QString common_path = native_path_below(library, QStringLiteral("steamapps\\common"));
        if (common_path.isEmpty())
            continue;
        const QDir common(common_path);
        const QStringList games = common.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                                                   QDir::Name | QDir::IgnoreCase);
        for (const QString& game : games) {
            const QString folder = common.filePath(game);
            if (!is_shown_file(native_path_below(folder, game_executable)))
                continue;
            const std::optional<QString> known = identity(folder);
            if (!known || seen.contains(*known))
                continue;
            seen.insert(*known);
            found << QDir::toNativeSeparators(folder);
        }
    }
    return found;
}

QStringList find_game_installations(const QString& home)
{
    return game_installations(steam_libraries(steam_folders(home)));
}

} // namespace ferrowin
