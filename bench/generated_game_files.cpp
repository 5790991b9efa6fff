/*
 * Builds two made-up game files in memory, each exactly generated_line_count lines long, and
 * writes them into a game folder. FileBuilder collects lines with CR LF and counts them.
 * add_filler pads with patterned lines and aborts if any of them holds a searched key. take aborts
 * unless the count is exact. generate_game_files reserves room for the real keys and sections, so
 * the filler must be added first and the real content lands at the end.
 */
#include "generated_game_files.h"

#include "values/character_values.h"
#include "values/immunity_tables.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace ferrowin::bench {

namespace {

// Everything a lookup or a section search might stop at before the end of the file.
std::vector<QByteArray> searched_texts()
{
    // Every text is lowered because the filler lines are lowered before the search, so a key
    // matches in any case of its letters.
    std::vector<QByteArray> texts;
    for (const CharacterRow& row : character_rows)
        texts.push_back(QByteArray(row.key).toLower());
    texts.push_back(QByteArray(carry_limit_system_key).toLower());
    for (const ImmunityRow& row : immunity_rows)
        texts.push_back(QByteArray(row.key).toLower());
    for (const Difficulty& difficulty : difficulties)
        texts.push_back(QByteArray(difficulty.header).toLower());
    return texts;
}

class FileBuilder {
public:
    explicit FileBuilder(const char* what)
        : what_(what)
    {
    }

    void add(const QByteArray& line)
    {
        bytes_ += line;
        bytes_ += "\r\n";
        ++count_;
    }

    // Made-up sections of made-up settings with comments and blank lines, up to `until` lines.
    void add_filler(int until)
    {
        const std::vector<QByteArray> searched = searched_texts();
        int section = 0;
        while (count_ < until) {
            QByteArray line;
            // A cycle of 23 lines: a section header at 0, blank lines at 7 and 15, a comment at
            // 11, and settings elsewhere. For example, count 46 gives kind 0 and the header
            // "[actor_block_2]", since headers came before at 0 and 23.
            const int kind = count_ % 23;
            if (kind == 0)
                line = "[" + QByteArray(what_) + "_block_" + QByteArray::number(section++) + "]";
            else if (kind == 7 || kind == 15)
                line = "";
            else if (kind == 11)
                line = "; tuning notes for block " + QByteArray::number(section) +
                       ", kept from an older release";
            else
                line = "param_" + QByteArray::number(count_) + " = " +
                       QByteArray::number(count_ % 97) + "." + QByteArray::number(count_ % 13) +
                       "    ; plain value";
            const QByteArray lowered = line.toLower();
            // A plain substring test is stricter than a key-line match, so no filler line can stop
            // a lookup or a section search before the real content.
            for (const QByteArray& text : searched) {
                if (lowered.contains(text)) {
                    std::fprintf(stderr, "generated filler line holds \"%s\"\n", text.constData());
                    std::abort();
                }
            }
            add(line);
        }
    }

    int count() const { return count_; }
    QByteArray take()
    {
        // Checks the line arithmetic in generate_game_files: the filler plus the content must land
        // on exactly the full size.
        if (count_ != generated_line_count) {
            std::fprintf(stderr, "generated %s has %d lines\n", what_, count_);
            std::abort();
        }
        return bytes_;
    }

private:
    const char* what_;
    QByteArray bytes_;
    int count_ = 0;
};

} // namespace

GeneratedGameFiles generate_game_files()
{
    GeneratedGameFiles files;

    // actor.ltx: the character keys, then the four sections, then a short tail.
    const int key_lines = static_cast<int>(character_rows.size()) + 2;
    // key_lines is the "[actor]" header, one line per character row and a blank line. Each
    // difficulty adds its header, its immunity rows and a blank line.
    const int section_lines = static_cast<int>(difficulties.size()) * (1 + immunity_row_count + 1);
    const int tail_lines = 3;
    FileBuilder actor("actor");
    // The filler stops short of the total by exactly the reserved lines, so the content that
    // follows ends the file.
    actor.add_filler(generated_line_count - key_lines - section_lines - tail_lines);
    actor.add("[actor]");
    // Each character key gets a distinct value: 1.25, then 2.25, and so on.
    int value = 1;
    for (const CharacterRow& row : character_rows)
        actor.add(QByteArray(row.key) + " = " + QByteArray::number(value++) + ".25 ; value");
    actor.add("");
    for (const Difficulty& difficulty : difficulties) {
        actor.add(difficulty.header);
        for (int row = 0; row < immunity_row_count; ++row)
            actor.add(QByteArray(immunity_rows[static_cast<size_t>(row)].key) + " = 0." +
                      QByteArray::number(row + 1));
        actor.add("");
    }
    // Fills the reserved tail lines with comments up to the exact count.
    while (actor.count() < generated_line_count)
        actor.add("; end of the actor settings");
    files.actor = actor.take();

    FileBuilder system("system");
    // Leaves three lines for the inventory section written below.
    system.add_filler(generated_line_count - 3);
    system.add("[inventory]");
    system.add("max_weight = 50");
    system.add("; end of the system settings");
    files.system = system.take();
    return files;
}

bool write_game_folder(const QString& game_folder, const GeneratedGameFiles& files)
{
    const QDir root(game_folder);
    if (!root.mkpath(QStringLiteral("gamedata/config/creatures")) ||
        !root.mkpath(QStringLiteral("bin")))
        return false;
    // A file fails if it cannot be opened or if fewer bytes are written than given. The && chain
    // stops at the first failure.
    auto write = [&](const QString& relative, const QByteArray& bytes) {
        QFile file(root.filePath(relative));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    return write(QStringLiteral("gamedata/config/creatures/actor.ltx"), files.actor) &&
           write(QStringLiteral("gamedata/config/system.ltx"), files.system) &&
           write(QStringLiteral("bin/XR_3DA.exe"), QByteArray());
}

} // namespace ferrowin::bench
