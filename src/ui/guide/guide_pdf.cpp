/*
 * Sets the guide as a PDF in three steps: pieces() turns the content into blocks of known height
 * that can draw themselves, paginate() gives each block a page and a top, and data() draws them in
 * that order. The two lists share their indexes, so neither may be reordered or filtered alone.
 * Measuring and drawing use the same layouts, which is why a block takes the room that was
 * reckoned for it. Sizes are in points throughout, because the writer is set to 72 units to the
 * inch. guidePDFFacts() reads finished bytes back, and saveGuidePDF() puts them on disk.
 */
#include "ui/guide/guide_pdf.h"

#include "ui/design/controls/tabular_text.h"
#include "ui/design/tokens/fonts.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextLayout>
#include <cmath>

namespace vellory {
namespace {

// The app's face for the PDF: set without ligatures, so "fi" and "fl" stay two letters that a
// reader can find and copy out of the file.
QFont pdfFont(Face face, double size)
{
    QFont font = appFont(face, size);
    // The flag is added to the strategy the font already has, so what appFont() set there is kept.
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

// Fixed colours, not theme ones: the PDF looks the same whichever appearance the window is in.
const QColor kGuideNavy(14, 20, 48);
const QColor kGuideBlue(35, 64, 255);

// A stretch of text with its font already settled, where GuideRun only says whether it is bold.
struct GuideTextRun
{
    QString text;
    QFont font;
};

// Lays the runs out as one wrapped paragraph `width` wide; the layout is shared by the
// measuring and the drawing.
std::shared_ptr<QTextLayout> guideLayout(const QList<GuideTextRun> &runs, double width, double lineSpacing, double &height)
{
    QString all;
    QList<QTextLayout::FormatRange> formats;
    // The ranges follow one another without gaps: "Press " covers positions 0 to 5 and "New song"
    // starts at 6, the length gathered so far.
    for (const GuideTextRun &run : runs) {
        QTextLayout::FormatRange range;
        range.start = int(all.size());
        range.length = int(run.text.size());
        range.format.setFont(run.font);
        formats.append(range);
        all += run.text;
    }
    // Held by a shared pointer because the draw functions that capture it are copied along with
    // their pieces, and a QTextLayout itself can't be copied.
    auto layout = std::make_shared<QTextLayout>(all, runs.isEmpty() ? QFont() : runs.first().font);
    layout->setFormats(formats);
    QTextOption option;
    // A word wider than the line is broken inside rather than running past the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->beginLayout();
    double y = 0;
    while (true) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height() + lineSpacing;
    }
    layout->endLayout();
    // The loop adds the spacing after the last line too, so it is taken off again: two lines of 14
    // with a spacing of 2 reach 32 and give a height of 30. The floor covers the case of no lines,
    // which would come out negative.
    height = std::max(0.0, y - lineSpacing);
    return layout;
}

// Makes a piece of one paragraph. `padTop` counts in the height, while `gapAfter` is kept apart so
// that paginate() doesn't demand room for it at the foot of a page. `x` shifts the text without
// narrowing it: a caller that indents must take the indent off `width` itself.
GuidePDF::Piece guideTextPiece(const QList<GuideTextRun> &runs, double width, double x, const QColor &colour,
                               double gapAfter, double lineSpacing = 2, double padTop = 0)
{
    double h = 0;
    auto layout = guideLayout(runs, width, lineSpacing, h);
    GuidePDF::Piece piece;
    piece.height = h + padTop;
    piece.gapAfter = gapAfter;
    piece.draw = [layout, colour, x, padTop](QPainter &p) {
        p.setPen(colour);
        layout->draw(&p, QPointF(x, padTop));
    };
    return piece;
}

// Uses the same bold marks as the page on screen, turned into two weights of one face.
QList<GuideTextRun> guideRichRuns(const QString &text, double size)
{
    QList<GuideTextRun> runs;
    for (const GuideRun &run : guideRuns(text))
        runs.append({run.text, pdfFont(run.bold ? Face::instrumentSansBold : Face::instrumentSansRegular, size)});
    return runs;
}

QFont guideHeadingFont(double size) { return pdfFont(Face::dotoExtraBold, size); }

} // namespace

namespace GuidePDF {

// Lists the whole guide in reading order: the cover, then each section's title and blocks. No page
// is known yet; the pieces carry only wishes, such as staying with the next one, for paginate() to
// weigh.
QList<Piece> pieces(const QString &title, const QList<GuideSection> &sections, const QString &webHost)
{
    QList<Piece> out;
    // The cover: the title, and the guide's address when the build names a host. A build
    // without the maker's web host has no address to print, so the cover then holds the title.
    {
        double h1 = 0, h2 = 0;
        auto titleLayout = guideLayout({{title, guideHeadingFont(34)}}, contentWidth, 0, h1);
        std::shared_ptr<QTextLayout> address;
        if (!webHost.isEmpty())
            address = guideLayout({{QStringLiteral("https://") + webHost + QStringLiteral("/guide"),
                                    pdfFont(Face::instrumentSansRegular, 11)}},
                                  contentWidth, 0, h2);
        Piece cover;
        // The 6 is the space between title and address, and the drawing below uses the same 6.
        // Without an address both the space and the line drop out of the height.
        cover.height = h1 + (address ? 6 + h2 : 0);
        cover.gapAfter = 18;
        // The layouts are captured by value, since the drawing happens long after this block has
        // ended.
        cover.draw = [titleLayout, address, h1](QPainter &p) {
            p.setPen(kGuideBlue);
            titleLayout->draw(&p, QPointF(0, 0));
            if (address) {
                QColor faint = kGuideNavy;
                faint.setAlphaF(0.7);
                p.setPen(faint);
                address->draw(&p, QPointF(0, h1 + 6));
            }
        };
        out.append(cover);
    }
    for (int i = 0; i < sections.size(); ++i) {
        const GuideSection &section = sections[i];
        Piece head = guideTextPiece({{section.title, guideHeadingFont(24)}}, contentWidth, 0, kGuideBlue, 10, 0);
        head.keepsNext = true;
        // The first section follows the cover on page 1. The later ones ask for a new page, which
        // paginate() grants only when too little of the current one is left.
        head.newPage = i > 0;
        out.append(head);
        for (const GuideBlock &block : section.blocks) {
            switch (block.kind) {
            case GuideBlock::Kind::heading: {
                // Headings are set in one face, so the bold marks are dropped rather than turned
                // into runs. The 8 above is part of the piece's height and stays even at the top
                // of a page.
                Piece p = guideTextPiece({{guidePlain(block.text), guideHeadingFont(15)}}, contentWidth, 0, kGuideNavy, 6, 0, 8);
                p.keepsNext = true;
                out.append(p);
                break;
            }
            case GuideBlock::Kind::text:
                out.append(guideTextPiece(guideRichRuns(block.text, 10.5), contentWidth, 0, kGuideNavy, 8));
                break;
            case GuideBlock::Kind::bullet: {
                // The text is made 12 narrower and moved 12 to the right, so its right edge still
                // meets the column's.
                Piece p = guideTextPiece(guideRichRuns(block.text, 10.5), contentWidth - 12, 12, kGuideNavy, 5);
                // The paragraph's own drawing is copied out before it is replaced; the new
                // function draws the bullet and then calls the copy. Text drawn at a point stands
                // on its baseline, so the bullet is lowered by the ascent to sit on the first
                // line.
                auto text = p.draw;
                p.draw = [text](QPainter &painter) {
                    painter.setPen(kGuideBlue);
                    painter.setFont(pdfFont(Face::instrumentSansBold, 10.5));
                    painter.drawText(QPointF(0, QFontMetricsF(painter.font()).ascent()), QStringLiteral("\u2022"));
                    text(painter);
                };
                out.append(p);
                break;
            }
            case GuideBlock::Kind::image: {
                if (!block.image)
                    break;
                const QImage image = guideImage(*block.image);
                if (image.isNull())
                    break;
                Piece p;
                // Scaled to the full column with its proportions kept: a picture of 1000 by 500
                // becomes 487.28 by 243.64.
                p.height = contentWidth * image.height() / std::max(1, image.width());
                p.gapAfter = 12;
                const double h = p.height;
                p.draw = [image, h](QPainter &painter) {
                    const QRectF frame(0, 0, contentWidth, h);
                    painter.drawImage(frame, image);
                    painter.setPen(QPen(kGuideNavy, 1));
                    painter.setBrush(Qt::NoBrush);
                    // Moved in by half the pen's width, so the one-point line lies wholly inside
                    // the room the picture was given.
                    painter.drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
                };
                out.append(p);
                break;
            }
            case GuideBlock::Kind::shortcuts:
                // The block's own text is not printed; the table comes straight from AppShortcut,
                // one heading for each place with its rows beneath.
                for (const QString &place : AppShortcut::places()) {
                    Piece p = guideTextPiece({{place, guideHeadingFont(15)}}, contentWidth, 0, kGuideNavy, 6, 0, 8);
                    p.keepsNext = true;
                    out.append(p);
                    for (const AppShortcut &row : AppShortcut::all()) {
                        if (row.place != place)
                            continue;
                        const QFont keysFont = pdfFont(Face::instrumentSansSemiBold, 9.5);
                        double hk = 0, hw = 0;
                        // The keys wrap within 78 and the words start at 88, which leaves 10
                        // between the columns. This layout is measured for the keys without arrows
                        // as well, since the shared baseline is taken from its first line.
                        auto keys = guideLayout({{row.keys, keysFont}}, 78, 0, hk);
                        auto words = guideLayout({{row.does, pdfFont(Face::instrumentSansRegular, 10.5)}},
                                                 contentWidth - 88, 2, hw);
                        // Both on the first baseline.
                        const double keysDown = words->lineAt(0).ascent() - keys->lineAt(0).ascent();
                        // Keys without arrows go on one line with digits of equal width, each
                        // digit centred in a cell as wide as the face's widest; those with arrows
                        // keep the layout that finds the arrows a face.
                        QList<std::pair<std::shared_ptr<QTextLayout>, double>> tabular;
                        // The list stays empty for keys with arrows, and the drawing below takes
                        // an empty list as the sign to use the plain layout.
                        if (!guideKeysHaveArrows(row.keys)) {
                            const QFontMetricsF metrics(keysFont);
                            const double cell = digitCell(metrics);
                            double x = 0, unused = 0;
                            // Letters and signs gather in `run` until a digit comes. For "Ctrl+1",
                            // "Ctrl+" is laid out at 0 and the "1" goes in a cell that begins
                            // where the run ended. The width of 1000 is there to keep a run on one
                            // line.
                            QString run;
                            const auto flush = [&] {
                                if (run.isEmpty())
                                    return;
                                tabular.append({guideLayout({{run, keysFont}}, 1000, 0, unused), x});
                                x += metrics.horizontalAdvance(run);
                                run.clear();
                            };
                            for (const QChar c : row.keys) {
                                if (!c.isDigit()) {
                                    run += c;
                                    continue;
                                }
                                flush();
                                // A digit narrower than the cell gets half the spare room on its
                                // left: 4 wide in a cell of 6 starts 1 in. The position then moves
                                // on by the cell, not by the digit.
                                tabular.append({guideLayout({{QString(c), keysFont}}, 1000, 0, unused),
                                                x + (cell - metrics.horizontalAdvance(c)) / 2});
                                x += cell;
                            }
                            // What follows the last digit is still waiting here; for keys with no
                            // digit, such as "Space", that is the whole text.
                            flush();
                        }
                        Piece r;
                        // Either column may be the taller one, since both can wrap; the keys are
                        // counted from their lowered start.
                        r.height = std::max(hw, hk + keysDown);
                        r.gapAfter = 4;
                        r.draw = [keys, words, keysDown, tabular](QPainter &painter) {
                            painter.setPen(kGuideBlue);
                            if (tabular.isEmpty())
                                keys->draw(&painter, QPointF(0, keysDown));
                            for (const auto &[piece, x] : tabular)
                                piece->draw(&painter, QPointF(x, keysDown));
                            painter.setPen(kGuideNavy);
                            words->draw(&painter, QPointF(88, 0));
                        };
                        out.append(r);
                    }
                }
                break;
            }
        }
    }
    return out;
}

// Walks down the page with `y`, adding each piece's height and gap, and gives one placement for
// each piece under the same index. It draws nothing and reads only heights and wishes.
QList<Placement> paginate(const QList<Piece> &pieces)
{
    QList<Placement> out;
    int page = 1;
    double y = margin;
    for (int i = 0; i < pieces.size(); ++i) {
        const Piece &piece = pieces[i];
        double need = piece.height;
        // A heading asks for room for itself, its gap and the start of what follows, up to 120, so
        // it isn't left alone at the foot of a page. A heading of 30 with a gap of 6 before a
        // picture of 300 needs 156; from 620 that reaches 776, past 771.89, and it moves to the
        // next page. The last piece has nothing to stay with.
        if (piece.keepsNext && i + 1 < pieces.size())
            need = piece.height + piece.gapAfter + std::min(keepWithNextMost, pieces[i + 1].height);
        bool turn = false;
        // A new section is first set 26 further down, then tested. From 500 it comes to 526 and
        // stays on the page; from 540 it comes to 566, past 564.0663, and turns it. Turning resets
        // `y`, so the extra gap doesn't carry over, and a page just begun gets none.
        if (piece.newPage) {
            if (y > margin)
                y += sectionGap;
            if (y > newSectionBelow)
                turn = true;
        }
        // The last test stops a piece taller than a page from turning an untouched page: it starts
        // at the top margin instead of leaving a blank page before it.
        if (!turn && y + need > lowestBottom && y > margin)
            turn = true;
        if (turn) {
            ++page;
            y = margin;
        }
        out.append({page, y});
        y += piece.height + piece.gapAfter;
    }
    return out;
}

// Gives the finished bytes, or empty ones when the buffer can't be opened or painting can't start.
// saveGuidePDF() takes empty bytes as a failure.
QByteArray data(const QString &title, const QList<GuideSection> &sections, const QString &webHost)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return {};
    const QList<Piece> all = pieces(title, sections, webHost);
    const QList<Placement> places = paginate(all);
    {
        // The writer has a scope of its own so that it is finished and gone before the buffer is
        // closed and the bytes are returned.
        QPdfWriter writer(&buffer);
        // At 72 units to the inch one painter unit is one point, the unit of the page size, the
        // margins and the layouts. Another resolution would shrink or enlarge everything against
        // the page.
        writer.setResolution(72);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Vellory"));
        // The exact match keeps the given size instead of taking a standard size close to it.
        writer.setPageSize(QPageSize(QSizeF(pageWidth, pageHeight), QPageSize::Point, QString(), QPageSize::ExactMatch));
        // The placements already count from the paper's edge, so a margin in the writer would
        // shift everything a second time.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&writer))
            return {};
        painter.setRenderHint(QPainter::Antialiasing);
        // Has to be called while its page is still the current one, as a page can't be drawn on
        // once the next has begun. The line's foot is at 813.89, below the 771.89 that paginate()
        // fills to, so the two don't meet.
        const auto footer = [&painter](int page) {
            QColor faint = kGuideNavy;
            faint.setAlphaF(0.7);
            painter.setPen(faint);
            painter.setFont(pdfFont(Face::instrumentSansRegular, 8.5));
            const QFontMetricsF fm(painter.font());
            const QRectF frame(margin, pageHeight - 28 - fm.height(), contentWidth, fm.height());
            painter.drawText(frame, Qt::AlignRight | Qt::AlignBottom,
                             QStringLiteral("Vellory Guide \u00B7 %1").arg(page));
        };
        int page = 1;
        for (int i = 0; i < all.size(); ++i) {
            // Closes the current page with its number before opening the next. Pages only go up
            // from piece to piece, so comparing with the current one is enough.
            while (places[i].page > page) {
                footer(page);
                writer.newPage();
                ++page;
            }
            // A piece draws from its own corner and leaves its pen, brush and font behind;
            // restoring undoes those along with the shift, so the next piece starts from the
            // page's corner.
            painter.save();
            painter.translate(margin, places[i].top);
            all[i].draw(painter);
            painter.restore();
        }
        // The loop numbers a page when it is left, so the last one gets its number here.
        footer(page);
        painter.end();
    }
    buffer.close();
    return bytes;
}

} // namespace GuidePDF

// Opens the bytes as a reader would and reports the number of pages, their sizes in points and the
// text found. The facts stay at their defaults when the document doesn't become ready.
GuidePDFFacts guidePDFFacts(const QByteArray &pdf)
{
    GuidePDFFacts facts;
    QBuffer buffer;
    buffer.setData(pdf);
    if (!buffer.open(QIODevice::ReadOnly))
        return facts;
    // Declared after the buffer it reads from, so it is destroyed before it.
    QPdfDocument doc;
    doc.load(&buffer);
    if (doc.status() != QPdfDocument::Status::Ready)
        return facts;
    facts.pages = doc.pageCount();
    QStringList texts;
    // One size and one text for each page, in page order; the texts are then joined with a line
    // break between pages.
    for (int i = 0; i < facts.pages; ++i) {
        facts.sizes.append(doc.pagePointSize(i));
        texts.append(doc.getAllText(i).text());
    }
    facts.text = texts.join(QLatin1Char('\n'));
    return facts;
}

// QSaveFile writes to a temporary file and commit() puts it in place, so a file already at `path`
// survives a failed save. Empty bytes are refused before that, which keeps a failed data() from
// replacing a good file with an empty one.
bool saveGuidePDF(const QString &path, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write, as on a full disk, is given up rather than committed.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace vellory
