#pragma once
#include <QPointer>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class QObject;
class QWidget;

namespace vellory {

// Typing that goes on through its view being made again in place (a new interface size):
// a field that has the keys inside the view is noted before the view is taken down, and while
// this is held the keys leaving any field end nothing (no save, no cancel). The field at the same place in
// the view made again is given the keys, the text, the selection and the text it had when the
// user came into it, so Escape still goes back to that. Only for a view made again from the
// same state: an edit that the new view no longer holds would be lost.
class KeptTyping
{
public:
    explicit KeptTyping(QWidget *view);
    ~KeptTyping();
    KeptTyping(const KeptTyping &) = delete;
    KeptTyping &operator=(const KeptTyping &) = delete;

    // Whether a field in the view had the keys.
    bool holds() const { return m_place.has_value(); }
    // Gives the typing to the field at the same place in `view` made again, once it is on
    // screen (it may take the keys itself a turn later).
    void giveTo(QWidget *view);

    struct Place
    {
        QString kind;   // its class and names
        int index = -1; // among the view's fields alike, in the order they were made
        QString text;
        int anchor = 0;
        int cursor = 0;
        QVariant before;
    };

private:
    std::optional<Place> m_place;
    QPointer<QWidget> m_left;
    std::unique_ptr<QObject> m_quiet;
};

} // namespace vellory
