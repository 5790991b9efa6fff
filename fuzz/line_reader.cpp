// The line reader: splitting a file's bytes into lines, the line array built on it, and writing it
// back. Any bytes are a possible game file.

#include "fuzz_support.h"
#include "store/line_array.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

using namespace ferrowin;

namespace {

bool all_lines_end_in_cr_lf(QByteArrayView data, const std::vector<LineSpan>& spans)
{
    for (const LineSpan& span : spans) {
        if (span.end - span.offset - span.length != 2)
            return false;
    }
    (void)data;
    return true;
}

void check_spans(QByteArrayView data, const std::vector<LineSpan>& spans)
{
    qsizetype expected_start = 0;
    for (const LineSpan& span : spans) {
        FUZZ_CHECK(span.offset == expected_start);
        FUZZ_CHECK(span.length >= 0);
        const qsizetype terminator = span.end - span.offset - span.length;
        FUZZ_CHECK(terminator >= 0 && terminator <= 2);
        const QByteArrayView text = data.sliced(span.offset, span.length);
        FUZZ_CHECK(!text.contains('\r'));
        if (terminator == 0)
            FUZZ_CHECK(span.end == data.size());
        if (terminator >= 1)
            FUZZ_CHECK(data[span.offset + span.length] == '\r');
        if (terminator == 2)
            FUZZ_CHECK(data[span.offset + span.length + 1] == '\n');
        if (terminator == 1 && span.end < data.size())
            FUZZ_CHECK(data[span.end] != '\n');
        expected_start = span.end;
    }
    FUZZ_CHECK(expected_start == data.size());
}

bool contains_lower(QByteArrayView line, const QByteArray& key_lower)
{
    return !key_lower.isEmpty() && ascii_lower(line).contains(key_lower);
}

// The searches as their contracts state them, one line at a time.
int first_containing_by_lines(const LineArray& lines, QByteArrayView key)
{
    const QByteArray key_lower = ascii_lower(key);
    for (int index = 0; index <= lines.count(); ++index) {
        if (contains_lower(lines.line(index), key_lower))
            return index;
    }
    return -1;
}

int first_equal_by_lines(const LineArray& lines, QByteArrayView text, int from)
{
    for (int index = std::max(from, 0); index <= lines.count(); ++index) {
        if (lines.line(index) == text)
            return index;
    }
    return -1;
}

void check_searches(const LineArray& lines, FuzzedDataProvider& provider)
{
    for (int probe = 0; probe < 4 && provider.remaining_bytes() > 0; ++probe) {
        const std::string key = provider.ConsumeRandomLengthString(24);
        const QByteArrayView key_view(key.data(), static_cast<qsizetype>(key.size()));
        FUZZ_CHECK(lines.find_first_containing(key_view) == first_containing_by_lines(lines, key_view));
        const int from = provider.ConsumeIntegralInRange<int>(-2, lines.count() + 2);
        FUZZ_CHECK(lines.find_line_equal(key_view, from) == first_equal_by_lines(lines, key_view, from));
        // A text that is a line of the file must be found at or before that line.
        if (lines.count() > 0) {
            const int at = provider.ConsumeIntegralInRange<int>(0, lines.count() - 1);
            const QByteArray text = lines.line(at).toByteArray();
            FUZZ_CHECK(lines.find_line_equal(text, 0) == first_equal_by_lines(lines, text, 0));
            FUZZ_CHECK(lines.find_line_equal(text, 0) <= at);
        }
    }
}

void check_reread(const LineArray& lines)
{
    const QByteArray written = lines.to_bytes();
    Result<LineArray> reread = LineArray::from_bytes(written, QStringLiteral("fuzz"));
    FUZZ_CHECK(reread.ok());
    FUZZ_CHECK(reread->count() == lines.count());
    for (int index = 0; index <= lines.count(); ++index)
        FUZZ_CHECK(reread->line(index) == lines.line(index));
    FUZZ_CHECK(reread->to_bytes() == written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input = fuzz::bytes_of(data, size);
    const std::vector<LineSpan> spans = split_lines(input);
    check_spans(input, spans);

    Result<LineArray> read = LineArray::from_bytes(input.toByteArray(), QStringLiteral("fuzz"));
    if (spans.size() > static_cast<size_t>(max_line_count)) {
        FUZZ_CHECK(!read.ok());
        return 0;
    }
    FUZZ_CHECK(read.ok());
    LineArray lines = std::move(read).value();
    FUZZ_CHECK(lines.count() == static_cast<int>(spans.size()));
    FUZZ_CHECK(lines.line(lines.count()).isEmpty());
    FUZZ_CHECK(lines.line(-1).isEmpty());
    for (int index = 0; index < lines.count(); ++index) {
        const LineSpan& span = spans[static_cast<size_t>(index)];
        FUZZ_CHECK(lines.line(index) == input.sliced(span.offset, span.length));
    }

    // A file whose every line ends in CR LF comes back byte for byte.
    if (all_lines_end_in_cr_lf(input, spans))
        FUZZ_CHECK(lines.to_bytes() == input);
    check_reread(lines);

    // Replaced lines: the searches and the write-back agree with the lines one by one.
    FuzzedDataProvider provider(data, size);
    check_searches(lines, provider);
    const int edits = provider.ConsumeIntegralInRange<int>(0, 6);
    for (int edit = 0; edit < edits && lines.count() > 0; ++edit) {
        const int at = provider.ConsumeIntegralInRange<int>(-1, lines.count());
        std::string text = provider.ConsumeRandomLengthString(32);
        // A replacement never holds a line end: every writer builds it from one line's text.
        std::erase(text, '\r');
        const QByteArray replacement(text.data(), static_cast<qsizetype>(text.size()));
        const int count_before = lines.count();
        lines.set_line(at, replacement);
        FUZZ_CHECK(lines.count() == count_before);
        if (at >= 0 && at < lines.count())
            FUZZ_CHECK(lines.line(at) == replacement);
    }
    check_searches(lines, provider);
    check_reread(lines);
    return 0;
}
