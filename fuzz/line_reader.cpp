// The line reader: any bytes are a possible game file. Splitting them into lines, the line array
// built on them, and new bytes made from them by edits.

#include "fuzz_support.h"
#include "platform/text_lines.h"
#include "store/line_array.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <vector>

using namespace ferrowin;

namespace {

// A line ends at CR LF, LF or a lone CR; the last line may have no ending.
std::vector<LineSpan> split_by_hand(QByteArrayView data, qsizetype from)
{
    std::vector<LineSpan> spans;
    qsizetype start = from;
    for (qsizetype i = from; i < data.size(); ++i) {
        if (data[i] != '\r' && data[i] != '\n')
            continue;
        qsizetype end = i + 1;
        if (data[i] == '\r' && end < data.size() && data[end] == '\n')
            ++end;
        spans.push_back({start, i - start, end});
        start = end;
        i = end - 1;
    }
    if (start < data.size())
        spans.push_back({start, data.size() - start, data.size()});
    return spans;
}

bool same_spans(const std::vector<LineSpan>& a, const std::vector<LineSpan>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const LineSpan& x, const LineSpan& y) {
                          return x.offset == y.offset && x.length == y.length && x.end == y.end;
                      });
}

bool is_line_end(QByteArrayView ending)
{
    return ending == "\r\n" || ending == "\n" || ending == "\r";
}

// What comes before the lines, then every line with its own ending, gives the bytes back.
void check_split(QByteArrayView input, qsizetype from)
{
    const std::vector<LineSpan> spans = split_lines(input, from);
    FUZZ_CHECK(same_spans(spans, split_by_hand(input, from)));
    QByteArray joined = input.first(from).toByteArray();
    for (size_t i = 0; i < spans.size(); ++i) {
        const LineSpan& span = spans[i];
        const QByteArrayView text = input.sliced(span.offset, span.length);
        const QByteArrayView ending =
            input.sliced(span.offset + span.length, span.end - span.offset - span.length);
        FUZZ_CHECK(!text.contains('\r') && !text.contains('\n'));
        FUZZ_CHECK(is_line_end(ending) || (ending.isEmpty() && i + 1 == spans.size()));
        joined += text;
        joined += ending;
    }
    FUZZ_CHECK(joined == input);
}

void check_line_array(QByteArrayView input, const LineArray& lines)
{
    const qsizetype bom = byte_order_mark_length(input);
    FUZZ_CHECK(bom == (input.startsWith("\xEF\xBB\xBF") ? 3 : 0));
    const std::vector<LineSpan> spans = split_by_hand(input, bom);
    FUZZ_CHECK(lines.count() == static_cast<int>(spans.size()));
    FUZZ_CHECK(lines.bytes() == input);
    QByteArray joined = input.first(bom).toByteArray();
    for (int index = 0; index < lines.count(); ++index) {
        const LineSpan& span = spans[static_cast<size_t>(index)];
        FUZZ_CHECK(lines.line(index) == input.sliced(span.offset, span.length));
        FUZZ_CHECK(lines.line_offset(index) == span.offset);
        joined += lines.line(index);
        joined += lines.line_end(index);
    }
    FUZZ_CHECK(joined == input);
    FUZZ_CHECK(lines.line(-1).isEmpty() && lines.line(lines.count()).isEmpty());
    FUZZ_CHECK(lines.line_end(-1).isEmpty() && lines.line_end(lines.count()).isEmpty());
    FUZZ_CHECK(lines.line_offset(lines.count()) == input.size());
    // The text readers see the same lines.
    FUZZ_CHECK(decode_lines(input).size() == static_cast<qsizetype>(spans.size()));
}

// Edits anywhere: every byte outside them stays, in order, whatever order they are given in.
void check_edits(QByteArrayView input, FuzzedDataProvider& provider)
{
    const int count = provider.ConsumeIntegralInRange<int>(0, 8);
    std::vector<qsizetype> cuts;
    for (int i = 0; i < 2 * count; ++i)
        cuts.push_back(provider.ConsumeIntegralInRange<qsizetype>(0, input.size()));
    std::sort(cuts.begin(), cuts.end());
    std::vector<ByteEdit> edits;
    QByteArray expected;
    qsizetype at = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype offset = cuts[static_cast<size_t>(2 * i)];
        const qsizetype end = cuts[static_cast<size_t>(2 * i + 1)];
        // Two insertions at one place would have no order; a Save never makes them.
        if (!edits.empty() && edits.back().offset == offset)
            continue;
        const QByteArray text = fuzz::bytes_of(provider.ConsumeRandomLengthString(16));
        expected += input.sliced(at, offset - at);
        expected += text;
        at = end;
        edits.push_back({offset, end - offset, text});
    }
    expected += input.sliced(at);
    std::reverse(edits.begin(), edits.end());
    FUZZ_CHECK(apply_edits(input, edits) == expected);
    FUZZ_CHECK(apply_edits(input, {}) == input);
}

// Edits inside lines that bring no line end, as a Save makes them: never at the start of a line
// (a value follows its key and "="), so no line becomes empty, which after a lone CR would join
// an LF into a CR LF. The new bytes have as many lines, each with the same ending.
void check_line_edits(const LineArray& lines, FuzzedDataProvider& provider)
{
    if (lines.count() == 0)
        return;
    std::vector<ByteEdit> edits;
    std::vector<int> touched;
    const int count = provider.ConsumeIntegralInRange<int>(1, 6);
    for (int i = 0; i < count; ++i) {
        const int line = provider.ConsumeIntegralInRange<int>(0, lines.count() - 1);
        if (std::find(touched.begin(), touched.end(), line) != touched.end())
            continue;
        touched.push_back(line);
        const qsizetype size = lines.line(line).size();
        if (size == 0)
            continue;
        const qsizetype start = provider.ConsumeIntegralInRange<qsizetype>(1, size);
        const qsizetype length = provider.ConsumeIntegralInRange<qsizetype>(0, size - start);
        QByteArray text = fuzz::bytes_of(provider.ConsumeRandomLengthString(12));
        text.replace('\r', ' ').replace('\n', ' ');
        edits.push_back({lines.line_offset(line) + start, length, text});
    }
    Result<LineArray> edited =
        LineArray::from_bytes(apply_edits(lines.bytes(), edits), QStringLiteral("fuzz"));
    FUZZ_CHECK(edited.ok());
    const LineArray& after = edited.value();
    FUZZ_CHECK(after.count() == lines.count());
    for (int index = 0; index < after.count(); ++index)
        FUZZ_CHECK(after.line_end(index) == lines.line_end(index));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input = fuzz::bytes_of(data, size);
    check_split(input, 0);
    check_split(input, byte_order_mark_length(input));

    Result<LineArray> read = LineArray::from_bytes(input.toByteArray(), QStringLiteral("fuzz"));
    const size_t line_count = split_by_hand(input, byte_order_mark_length(input)).size();
    FUZZ_CHECK(read.ok() == (line_count <= static_cast<size_t>(max_line_count)));
    if (!read.ok())
        return 0;
    const LineArray& lines = read.value();
    check_line_array(input, lines);

    FuzzedDataProvider provider(data, size);
    check_edits(input, provider);
    check_line_edits(lines, provider);
    return 0;
}
