// The settings reader: any bytes as the lines of `conf`, decoded in the code page, and the game
// folder and language index read from them.

#include "fuzz_support.h"
#include "platform/text_lines.h"
#include "settings/conf_file.h"

using namespace ferrowin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input = fuzz::bytes_of(data, size);
    const QStringList lines = decode_lines(input);
    // A byte order mark is not part of the first line.
    FUZZ_CHECK(lines.size() ==
               static_cast<qsizetype>(split_lines(input, byte_order_mark_length(input)).size()));

    const QString current = QStringLiteral("C:\\current\\folder");
    const QString folder = read_game_folder(lines, current);
    const qsizetype header = lines.lastIndexOf(QStringLiteral("[game_folder]"));
    if (header < 0)
        FUZZ_CHECK(folder == current);
    else if (header + 1 < lines.size())
        FUZZ_CHECK(folder == lines[header + 1]);

    // Whatever it returns (no index where conf names no language), reading the index twice
    // gives the same answer.
    const std::optional<int> index = read_language_index(lines);
    FUZZ_CHECK(read_language_index(lines) == index);

    // The same lines as the writers put them: the folder line and the index line are read back.
    const int written_index = index.value_or(0);
    QStringList written{QStringLiteral("{general options}"), QStringLiteral("[game_folder]"),
                        lines.value(0), QStringLiteral("[language]"),
                        QString::number(written_index)};
    if (written[2] != QStringLiteral("[game_folder]"))
        FUZZ_CHECK(read_game_folder(written, current) == written[2]);
    FUZZ_CHECK(read_language_index(written) == written_index);
    return 0;
}
