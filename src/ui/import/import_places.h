#pragma once
// The pieces the import screens are built from: the brand mark of each kind of place, the
// place tile, the card for a cloud drive that is not on this computer, and the small
// "Use a different folder" link that opens the import sheet.
#include "model/import/cloud_service.h"
#include "ui/design/controls/quiet_link.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <functional>

class QPainter;
class QVariantAnimation;

namespace vellory {

class AppModel;
class BrandButton;

// The brand's picture over its fill, in `box` (a square).
void paintImportBrandMark(QPainter &painter, const QRectF &box, ImportBrand brand, double s, const QColor &accent,
                          const QColor &wash);
// The fill behind a brand's picture at `box`.
QBrush importBrandBackground(ImportBrand brand, const QRectF &box, const QColor &wash);

// Hands a cloud drive's page to the browser.
void openCloudLink(const QUrl &url);

// A place: its mark, title and optional detail; the whole card clicks. A tile without an
// action takes no clicks and never lifts.
class ImportTile : public QAbstractButton
{
    Q_OBJECT
public:
    ImportTile(ImportBrand brand, const QString &title, const QString &detail, std::function<void()> action,
               QWidget *parent = nullptr);

    ImportBrand brand() const { return m_brand; }
    QString detail() const { return m_detail; }
    bool hasAction() const { return bool(m_action); }
    bool hovering() const { return m_hovering; }
    // How far the face is lifted now (0 to 2 × s), eased over 0.12 s.
    double lift() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    ImportBrand m_brand;
    QString m_detail;
    std::function<void()> m_action;
    bool m_hovering = false;
    double m_lift = 0; // 0 to 1
    QVariantAnimation *m_liftMotion;
};

// How to get recordings out of a drive that is not here: its web page, a drop zone for
// what was downloaded, a link to its app, and Back.
class CloudMissingView : public QWidget
{
    Q_OBJECT
public:
    CloudMissingView(CloudService service, std::function<void()> back, QWidget *dropZone, QWidget *parent = nullptr);

    CloudService service() const { return m_service; }
    BrandButton *openButton() const { return m_open; }
    QAbstractButton *appLink() const { return m_appLink; }

    // Self-check hook: while set, the card's links are added to it and not opened.
    static std::optional<QList<QUrl>> &openedLinks();

private:
    CloudService m_service;
    BrandButton *m_open;
    QAbstractButton *m_appLink;
};

// "Use a different folder": opens the import sheet over the main window.
class ImportElsewhereLink : public QuietLink
{
    Q_OBJECT
public:
    explicit ImportElsewhereLink(AppModel *model, QWidget *parent = nullptr);
};

} // namespace vellory
