// Applying a language file: any bytes as its lines, every text given to the windows and kept.

#include "core/editor.h"
#include "fuzz_support.h"
#include "platform/text_lines.h"
#include "settings/language_files.h"

#include <QSet>

using namespace ferrowin;

namespace {

// Takes what a language sets and checks that each text goes to a window and a control it has.
class TextSink : public LanguageTarget {
public:
    void set_control_text(const QString& window, const QString& control,
                          const QString& text) override
    {
        FUZZ_CHECK(window == main_window_name || window == game_path_window_name);
        FUZZ_CHECK(!control.isEmpty());
        texts.insert(window + QLatin1Char('/') + control, text);
    }
    void set_label_text(int index, const QString& text) override
    {
        texts.insert(QStringLiteral("label/") + QString::number(index), text);
    }
    void set_language_items(const QStringList& names) override { items = names; }
    void set_language_checked(int index, bool checked) override { (void)index, (void)checked; }
    void language_applied() override { ++applied; }

    QHash<QString, QString> texts;
    QStringList items;
    int applied = 0;
};

bool is_catalogue_key(const LanguageKey* key)
{
    const std::vector<LanguageKey>& keys = language_keys();
    return key >= keys.data() && key < keys.data() + keys.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList lines = decode_lines(fuzz::bytes_of(data, size));
    const std::vector<LanguageText> texts = language_texts(lines, language_keys());
    FUZZ_CHECK(texts.size() <= static_cast<size_t>(lines.size()));
    for (const LanguageText& text : texts) {
        FUZZ_CHECK(is_catalogue_key(text.key));
        if (text.key->colon)
            FUZZ_CHECK(text.text.endsWith(QStringLiteral(": ")));
    }

    TextSink sink;
    LanguageState state;
    apply_language_texts(texts, sink, state);

    // The last text of each status key stands.
    QString last_status[4];
    bool set[4] = {};
    for (const LanguageText& text : texts) {
        if (text.key->kind == LanguageTargetKind::status_text && text.key->index >= 0 &&
            text.key->index < 4) {
            last_status[text.key->index] = text.text;
            set[text.key->index] = true;
        }
    }
    const QString* kept[4] = {&state.status_texts.created, &state.status_texts.loaded,
                              &state.status_texts.saved, &state.status_texts.default_values};
    for (int i = 0; i < 4; ++i) {
        if (set[i])
            FUZZ_CHECK(*kept[i] == last_status[i]);
        else
            FUZZ_CHECK(kept[i]->isEmpty());
    }
    return 0;
}
