#pragma once
// The tidy sheet: pick one of the three naming styles, see a few renames it would make and
// rename every messy memo at once (the undo comes from the toast). Escape closes it; Return
// renames when there is something to rename. Main thread.
#include "songs/tidy_choice.h"
#include "songs/naming_scheme.h"

#include <QList>
#include <QMap>
#include <QWidget>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace vellory {

class BrandButton;
class PlainWholeButton;
class SchemeRow;
class TidyViewSource;

class TidySheet : public QWidget
{
    Q_OBJECT
public:
    static constexpr qint64 kRenameDelayMs = 450;

    // Asks for the choices once, at once.
    explicit TidySheet(TidyViewSource &source, QWidget *parent = nullptr);
    ~TidySheet() override;

    NamingScheme scheme() const;
    // The choice drawn now; nothing while the choices are being worked out.
    std::optional<TidyChoice> shownChoice() const;
    BrandButton *renameButton() const { return m_rename; }
    PlainWholeButton *closeButton() const { return m_close; }
    const QList<SchemeRow *> &rows() const { return m_rows; }
    // The preview lines as screen readers hear them ("old becomes new").
    QStringList previewLines() const;

    void setChoices(const QMap<QString, TidyChoice> &choices);
    void pick(NamingScheme scheme);
    void rename();
    // The style whose choice a sheet drew last, nothing while that choice was missing or
    // once that sheet hid or went (process-wide; the developer response probe times style
    // switches by it).
    static std::optional<QString> shownScheme();
    // Whether a sheet has painted since the last clear (process-wide, for the same probe).
    static bool shownSinceCleared();
    static void clearShown();
    // The footer button's label for a choice (nothing: still working the names out).
    static QString renameLabel(const std::optional<TidyChoice> &choice);

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();

    // What the next paint publishes as the drawn style.
    std::optional<QString> m_drawnScheme;

    TidyViewSource &m_source;
    QMap<QString, TidyChoice> m_choices;
    QList<SchemeRow *> m_rows;
    QWidget *m_preview;
    QVBoxLayout *m_previewLines;
    BrandButton *m_rename;
    PlainWholeButton *m_close;
    quint64 m_pending = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vellory
