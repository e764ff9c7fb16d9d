#pragma once
// One song's own settings in a small floating panel: its name, colour, the naming style of
// its memos (and renaming them into it), the finished mark, export and break up. It keeps
// only the text being typed: everything else is read from the model at each refresh, and
// every control acts through the model.
#include "songs/naming_scheme.h"
#include "ui/design/controls/plain_whole_button.h"

#include <QLineEdit>
#include <QList>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

namespace vellory {

class AppModel;
class BrandButton;
class SongColourPicker;

// One choice of naming style: a radio mark, the style's title and an example name.
class SongStyleChoice : public PlainWholeButton
{
    Q_OBJECT
public:
    // No style: "Use the app's setting".
    SongStyleChoice(std::optional<NamingScheme> style, QWidget *parent = nullptr);
    const std::optional<NamingScheme> &style() const { return m_style; }
    QString title() const;
    const QString &example() const { return m_example; }
    bool selected() const { return m_selected; }
    void present(bool selected, const QString &example);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<NamingScheme> m_style;
    QString m_example;
    bool m_selected = false;
};

// The finished toggle: a box, ticked on the accent while the song is finished, and its line.
class SongFinishedToggle : public PlainWholeButton
{
    Q_OBJECT
public:
    explicit SongFinishedToggle(QWidget *parent = nullptr);
    bool finished() const { return m_finished; }
    // "Finished." or "Mark as finished".
    QString line() const;
    void setFinished(bool finished);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_finished = false;
};

// The Name field: Return and leaving the field commit; Esc puts the song's name back first.
class SongNameField : public QLineEdit
{
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
    std::function<QString()> currentName;
    std::function<void()> commit;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

class SongSettingsPanel : public QWidget
{
    Q_OBJECT
public:
    SongSettingsPanel(AppModel &model, const QUuid &songID, QWidget *parent = nullptr);
    ~SongSettingsPanel() override;

    const QUuid &songID() const { return m_songID; }
    SongNameField *nameField() const { return m_name; }
    SongColourPicker *colourPicker() const { return m_colours; }
    const QList<SongStyleChoice *> &styleChoices() const { return m_choices; }
    BrandButton *applyButton() const { return m_apply; }
    SongFinishedToggle *finishedToggle() const { return m_finished; }
    BrandButton *exportButton() const { return m_export; }
    BrandButton *breakUpButton() const { return m_breakUp; }

    // Return, or the field losing focus: a trimmed new name renames the song; the field then
    // shows the song's name as it is.
    void commitName();
    // Reads everything again from the model; the typed name stays while the field has focus.
    void refresh();

    // The example name of a style for this song: its oldest memo in that style, or a name
    // made from a fixed example when the song has no memos.
    QString exampleFor(NamingScheme scheme);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *row(const QString &title, QWidget *content, const char *mark);
    void refreshSoon();

    AppModel &m_model;
    QUuid m_songID;
    SongNameField *m_name = nullptr;
    SongColourPicker *m_colours = nullptr;
    QList<SongStyleChoice *> m_choices;
    BrandButton *m_apply = nullptr;
    SongFinishedToggle *m_finished = nullptr;
    BrandButton *m_export = nullptr;
    BrandButton *m_breakUp = nullptr;
    bool m_refreshQueued = false;
};

} // namespace vellory
