// The Qt dialogs on the offscreen platform: each kind opens window-modal
// without a nested loop, is closed the way a user would, and reports the
// right result through the posted road.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include "platform/dialogs/qt_dialogs_impl.h"
#include "platform/dialogs/qt_dialogs_qobject.h"
#include "platform/loop/loop.h"

using namespace tavlo;

namespace {

// Opens the Qt dialogs over a phone-sized window and closes them with synthetic taps, keys and
// button clicks. The free helpers send events straight to a widget, while the fixture finds the
// newest visible sheet, checks that it opened without blocking and collects the reports. Because
// reports are posted, a test acts on the sheet, calls settle and only then compares. Toasts, text
// sizes and the dimming are checked on the widgets and values themselves, with no report involved.
void press(QWidget* w, QPoint at) {
    const QPointF global = w->mapToGlobal(QPointF(at));
    // sendEvent delivers before it returns and skips hit testing, so the press goes to w itself
    // even where a child widget covers the point.
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &down);
    // On release the left button is the one that changed but is no longer held, hence LeftButton
    // followed by NoButton.
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(w, &up);
}

// Goes to the given widget whether or not it has the focus, so tests of Escape and Return do not
// depend on window activation.
void key(QWidget* w, int k) {
    QKeyEvent down(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &down);
}

void clickRow(QListWidget* list, int row) {
    // An item view takes its mouse events on the viewport, and visualItemRect is in viewport
    // coordinates, so both must refer to the same widget.
    press(list->viewport(), list->visualItemRect(list->item(row)).center());
}

class QtDialogsTest : public ::testing::Test {
protected:
    QtDialogsTest() {
        window.resize(400, 800);  // a phone-sized portrait window
        window.show();
        dialogs = makeQtDialogs(&window);
        dialogs->setCloseHandler([this](int id, const std::string& r, const std::string& t) {
            closed.push_back({id, r, t});
        });
    }
    ~QtDialogsTest() override {
        // Done by hand rather than left to member destruction, so that the deletions it leads to
        // can be flushed below while the window and the loop still exist.
        dialogs.reset();
        // Twice: a deleted sheet's touch scrollers go by deleteLater too.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The newest dialog on the window that is still showing.
    DialogSheet* sheet() {
        // Children are listed in the order they were added, so the last visible match is the
        // newest sheet. Sheets that are closed but not yet deleted are skipped by the visibility
        // test. Null when none is showing.
        DialogSheet* last = nullptr;
        for (auto* s : window.findChildren<DialogSheet*>())
            if (s->isVisible()) last = s;
        return last;
    }

    // Checks what every kind must do when shown: the call has returned (no
    // nested loop), the dialog shows window-modal over the window and nothing
    // has been reported yet.
    DialogSheet* expectOpenModal() {
        DialogSheet* s = sheet();
        // GoogleTest's ASSERT macros cannot be used in a function that returns a value. The
        // failure is recorded here and null returned, and the caller stops the test with its own
        // ASSERT_TRUE.
        EXPECT_NE(s, nullptr);
        if (!s) return nullptr;
        EXPECT_EQ(s->windowModality(), Qt::WindowModal);
        EXPECT_EQ(s->parentWidget(), &window);
        // A test that opens several dialogs must therefore clear the closings of the previous one
        // before calling this.
        EXPECT_TRUE(closed.empty());
        return s;
    }

    QPushButton* button(DialogSheet* s, const QString& text) {
        // Matches the whole label exactly and returns the first button that carries it.
        for (auto* b : s->findChildren<QPushButton*>())
            if (b->text() == text) return b;
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }

    // Lets Qt finish the closing, then runs what was posted to the loop.
    void settle() {
        // The order matters: the closing is finished first, so that its report is queued by the
        // time the loop runs. processEvents does not carry out deferred deletions when called
        // outside an event loop, so those are sent explicitly.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        loop.runPending();
    }

    struct Closed {
        int id;
        std::string result, text;
        bool operator==(const Closed&) const = default;
    };

    // Members are destroyed in reverse order, so the dialogs go before the window they were made
    // for, and the loop goes last.
    ManualLoop loop;
    QWidget window;
    std::unique_ptr<Dialogs> dialogs;
    std::vector<Closed> closed;
};

}  // namespace

TEST_F(QtDialogsTest, AlertReportsItsButtonOrDismissal) {
    enum How { ButtonNo, ButtonYes, Escape, TapOutside };
    // Escape and a tap outside the card both count as a dismissal and share the result -1.
    const std::vector<std::pair<How, std::string>> cases = {
        {ButtonNo, "0"}, {ButtonYes, "1"}, {Escape, "-1"}, {TapOutside, "-1"}};
    for (const auto& [how, expected] : cases) {
        SCOPED_TRACE(expected);
        closed.clear();
        dialogs->alert(100, "Exit", "Are you sure you would like to exit and lose current?",
                       {"No", "Yes"});
        DialogSheet* s = expectOpenModal();
        ASSERT_TRUE(s);
        // A tap on the card itself is no dismissal.
        press(s, s->card()->geometry().topLeft() + QPoint(3, 3));
        // Only a point outside the card dismisses. The tap just sent was three pixels inside the
        // card's corner, so the sheet must still be up.
        EXPECT_TRUE(s->isVisible());
        switch (how) {
            case ButtonNo: button(s, "No")->click(); break;
            // Sends real press and release events, where the "No" case calls click(), so both ways
            // of reaching a button are covered.
            case ButtonYes: press(button(s, "Yes"), {5, 5}); break;
            case Escape: key(s, Qt::Key_Escape); break;
            // A point near the sheet's own corner, on the dimmed area beside the card.
            case TapOutside: press(s, {2, 2}); break;
        }
        EXPECT_TRUE(closed.empty());  // posted, not delivered from inside the close
        settle();
        EXPECT_EQ(closed, (std::vector<Closed>{{100, expected, ""}}));
        EXPECT_EQ(sheet(), nullptr);
    }
}

TEST_F(QtDialogsTest, ListReportsTheTappedRow) {
    dialogs->list(111, "Save", "", {"Image", "Play", "Formation"});
    DialogSheet* s = expectOpenModal();
    ASSERT_TRUE(s);
    auto* list = s->findChild<QListWidget*>("dialogList");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 3);
    EXPECT_GE(list->visualItemRect(list->item(0)).height(), 44);  // touch-sized rows
    // Row 2 is "Formation", and its index comes back as the text "2". No button is needed, as the
    // tap itself closes the list.
    clickRow(list, 2);
    settle();
    EXPECT_EQ(closed, (std::vector<Closed>{{111, "2", ""}}));

    closed.clear();
    // A list without rows still opens and can be left with Escape.
    dialogs->list(141, "Import DB", "Select the type of DB being imported", {});
    s = expectOpenModal();
    ASSERT_TRUE(s);
    key(s, Qt::Key_Escape);
    settle();
    EXPECT_EQ(closed, (std::vector<Closed>{{141, "-1", ""}}));
}

TEST_F(QtDialogsTest, TextInputReportsItsButtonWithTheTypedText) {
    struct Case {
        const char* name;
        std::string typed;
        int how;  // 0 Cancel, 1 OK, 2 Enter, 3 Escape
        Closed expected;
    };
    // Every case starts from "Old play" and replaces it, so the reports show that the current text
    // is sent, not the starting one. Even Cancel and Escape carry "abc".
    const std::vector<Case> cases = {
        {"OK", "Corner kick", 1, {203, "1", "Corner kick"}},
        {"OK with empty text", "", 1, {203, "1", ""}},
        {"Enter is OK", "Press", 2, {203, "1", "Press"}},
        {"Cancel", "abc", 0, {203, "0", "abc"}},
        {"Escape", "abc", 3, {203, "-1", "abc"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        closed.clear();
        dialogs->textInput(203, "Play name", "Please enter the name below", "Old play",
                           {"Cancel", "OK"});
        DialogSheet* s = expectOpenModal();
        ASSERT_TRUE(s);
        auto* edit = s->findChild<QLineEdit*>("dialogInput");
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->text(), "Old play");
        edit->setText(QString::fromStdString(c.typed));
        switch (c.how) {
            case 0: button(s, "Cancel")->click(); break;
            case 1: button(s, "OK")->click(); break;
            // Return goes to the input field, where a user would press it, and must act like the
            // OK button, giving result "1".
            case 2: key(edit, Qt::Key_Return); break;
            case 3: key(s, Qt::Key_Escape); break;
        }
        settle();
        EXPECT_EQ(closed, (std::vector<Closed>{c.expected}));
    }
}

TEST_F(QtDialogsTest, ProgressStaysUntilItsOwnerHidesItAndReportsNothing) {
    dialogs->progress(999, "Hang tight", "This can take up to a minute...");
    DialogSheet* s = expectOpenModal();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->findChild<Spinner*>());
    // Three ways of closing that work on other sheets, or on widgets in general: Escape, a tap
    // outside and close(). The progress sheet has to refuse them all.
    key(s, Qt::Key_Escape);
    press(s, {2, 2});
    s->close();
    settle();
    // Compares the pointer, so a sheet that closed and was replaced by a new one would fail as
    // well.
    EXPECT_EQ(sheet(), s);

    dialogs->hideProgress();
    settle();
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_TRUE(closed.empty());
}

TEST_F(QtDialogsTest, PickerReportsButtonAndChosenRowOfEachColumn) {
    // Collects each call rather than keeping the last one, so a picker that reported twice would
    // be noticed.
    std::vector<std::pair<int, std::vector<int>>> picked;
    auto onClose = [&](int b, const std::vector<int>& rows) { picked.push_back({b, rows}); };
    const std::vector<PickerColumn> columns = {{{"Team 1 (Red)", "Team 2 (Blue)"}, 0},
                                               {{"Red", "Blue", "Green", "Yellow", "Orange"}, 1}};

    dialogs->picker("Team color", columns, {"Cancel", "OK"}, onClose);
    DialogSheet* s = expectOpenModal();
    ASSERT_TRUE(s);
    // Found in the order the columns were given, which is what lets lists[0] stand for the team
    // and lists[1] for the color.
    auto lists = s->findChildren<QListWidget*>("pickerColumn");
    ASSERT_EQ(lists.size(), 2);
    EXPECT_EQ(lists[0]->currentRow(), 0);
    EXPECT_EQ(lists[1]->currentRow(), 1);
    clickRow(lists[0], 1);
    clickRow(lists[1], 4);
    EXPECT_TRUE(s->isVisible());  // a row only chooses; a button closes
    button(s, "OK")->click();
    EXPECT_TRUE(picked.empty());
    settle();
    ASSERT_EQ(picked.size(), 1u);
    // Button 1 is "OK"; the taps chose row 1, "Team 2 (Blue)", and row 4, "Orange", giving {1, {1,
    // 4}}.
    EXPECT_EQ(picked[0], (std::pair<int, std::vector<int>>{1, {1, 4}}));

    dialogs->picker("Team color", columns, {"Cancel", "OK"}, onClose);
    s = expectOpenModal();
    ASSERT_TRUE(s);
    press(s, {2, 2});
    settle();
    ASSERT_EQ(picked.size(), 2u);
    // The columns were preselected at 0 and 1, yet a dismissal reports -1 for each of them.
    EXPECT_EQ(picked[1], (std::pair<int, std::vector<int>>{-1, {-1, -1}}));
    EXPECT_TRUE(closed.empty());  // views never reach the router
}

TEST_F(QtDialogsTest, MultiSelectReportsOneTickPerRowHoweverItCloses) {
    std::vector<std::pair<int, std::vector<bool>>> got;
    auto onClose = [&](int b, const std::vector<bool>& t) { got.push_back({b, t}); };

    for (bool viaButton : {true, false}) {
        SCOPED_TRACE(viaButton ? "OK" : "Escape");
        // Three rows but only two starting ticks, so the third has to be filled in as unticked.
        dialogs->multiSelect("Add / Remove", {"Ball 1", "Ball 2", "Ball 3"}, {true, false},
                             {"OK"}, onClose);
        DialogSheet* s = expectOpenModal();
        ASSERT_TRUE(s);
        auto rows = s->findChildren<TickRow*>();
        ASSERT_EQ(rows.size(), 3);
        EXPECT_TRUE(rows[0]->isChecked());
        EXPECT_FALSE(rows[2]->isChecked());  // missing ticks start unticked
        // The starting ticks are on, off, off. This tap turns the first off and the click below
        // turns the third on, giving off, off, on.
        press(rows[0], rows[0]->rect().center());  // a tap anywhere on the row toggles
        rows[2]->click();
        if (viaButton)
            button(s, "OK")->click();
        else
            key(s, Qt::Key_Escape);
        settle();
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], (std::pair<int, std::vector<bool>>{0, {false, false, true}}));
    // Escape keeps the changed ticks: only the button index differs from the run closed with OK.
    EXPECT_EQ(got[1], (std::pair<int, std::vector<bool>>{-1, {false, false, true}}));
}

TEST_F(QtDialogsTest, DarkMultiSelectUsesADarkCard) {
    dialogs->multiSelect("Image name", {"a.jpg"}, {}, {"OK"}, DialogTheme::Dark, {});
    DialogSheet* s = expectOpenModal();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->look().dark);
    // QColor lightness runs from 0 to 255, so below 80 is clearly dark.
    EXPECT_LT(s->look().surface.lightness(), 80);
}

TEST_F(QtDialogsTest, TextViewReportsTheTextItHolds) {
    std::vector<std::pair<int, std::string>> got;
    dialogs->textView("Note for a.jpg", "", {"OK"},
                      [&](int b, const std::string& t) { got.push_back({b, t}); });
    DialogSheet* s = expectOpenModal();
    ASSERT_TRUE(s);
    auto* edit = s->findChild<QPlainTextEdit*>("dialogText");
    ASSERT_TRUE(edit);
    // The line break and the non-ASCII dash check that the text survives the way from QString to a
    // UTF-8 std::string unchanged.
    edit->setPlainText(QString::fromUtf8("Press high\nthen drop — fast"));
    button(s, "OK")->click();
    settle();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (std::pair<int, std::string>{0, "Press high\nthen drop — fast"}));
}

// The keyboard stays with the newest dialog: a note opened over the progress
// sheet takes it, and keeps it when the window system hands it to the window
// (a second launch bringing the window forward) or to the progress sheet.
TEST_F(QtDialogsTest, TheNewestDialogKeepsTheKeyboard) {
    auto settleFocus = [&] {
        // Handling an activation can queue further events, so a single pass might stop before the
        // focus has settled.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    };
    dialogs->progress(999, "Hang tight", "This can take up to a minute...");
    settleFocus();
    // Taken before the note opens, because from then on sheet() returns the note's sheet.
    DialogSheet* progress = sheet();
    ASSERT_NE(progress, nullptr);
    dialogs->textView("Note for board.jpg", "", {"OK"}, {});
    settleFocus();
    auto* note = sheet()->findChild<QPlainTextEdit*>();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), note);

    // Activates the window and then the progress sheet, as the window system might. After each the
    // focus must be back in the note.
    for (QWidget* taker : {static_cast<QWidget*>(&window), static_cast<QWidget*>(progress)}) {
        taker->activateWindow();
        settleFocus();
        EXPECT_EQ(QApplication::focusWidget(), note);
    }
    window.raise();
    // Called after raising the window, as when it is brought to the front; the focus must still be
    // in the note afterwards.
    bringDialogsForward(&window);
    settleFocus();
    EXPECT_EQ(QApplication::focusWidget(), note);
    dialogs->hideProgress();
}

// Two toasts in one handler (a play opened with its layout, then its name):
// both are seen, one after the other.
TEST_F(QtDialogsTest, ToastsShowOneAfterAnother) {
    dialogs->toast("Screen rotation locked");
    dialogs->toast("Corner");
    dialogs->toast("Corner");  // the same again adds nothing
    auto toasts = window.findChildren<Toast*>();
    // A single toast widget serves all three calls; later messages wait inside it instead of
    // stacking up new widgets.
    ASSERT_EQ(toasts.size(), 1);
    Toast* toast = toasts[0];
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(toast->text(), "Screen rotation locked");
    EXPECT_TRUE(window.rect().contains(toast->geometry()));
    EXPECT_TRUE(toast->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(sheet(), nullptr);  // a toast is no dialog
    // Of three calls the first is showing and the second waits, while the third repeats the second
    // and is not queued.
    EXPECT_EQ(toast->waiting().size(), 1u);

    // Ends the display time by hand, so the test does not have to wait for it. The next waiting
    // message must appear in the same call.
    toast->finish();  // its time is up
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(toast->text(), "Corner");
    // Checked again because the new text has another width, so the toast's place has to suit it as
    // well.
    EXPECT_TRUE(window.rect().contains(toast->geometry()));
    toast->finish();
    EXPECT_FALSE(toast->isVisible());
    EXPECT_TRUE(toast->waiting().empty());

    dialogs->toast("Play has been saved");  // nothing up: at once
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(toast->text(), "Play has been saved");
}

TEST_F(QtDialogsTest, TextSizeFollowsTheWindowWithinReadableBounds) {
    QWidget phone, desktop;
    phone.resize(360, 740);
    desktop.resize(1400, 2000);
    const SheetLook small = lookFor(&phone, DialogTheme::Light);
    const SheetLook large = lookFor(&desktop, DialogTheme::Light);
    // Eleven points in pixels at the screen's density. At 96 dpi that is 11 * 96 / 72 = 14.67, so
    // the small unit must be at least 14 and the large one at most 22, from 14.67 * 1.45 = 21.27
    // rounded up. Floor and ceil leave room for rounding to whole pixels.
    const double minPx = 11.0 * phone.logicalDpiY() / 72.0;
    EXPECT_GE(small.unit, std::floor(minPx));
    EXPECT_GT(large.unit, small.unit);
    EXPECT_LE(large.unit, std::ceil(minPx * 1.45));
    EXPECT_GE(small.rowHeight, 44);
    // The card may not be wider than the 360 pixel phone window it belongs to.
    EXPECT_LE(small.cardWidth, 360);
}

TEST_F(QtDialogsTest, SheetDimsTheWindowSeeThroughOrWithACopyThatFollowsIt) {
    auto fill = [&](QColor c) {
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, c);
        window.setPalette(pal);
        window.setAutoFillBackground(true);
        // repaint draws at once instead of queueing an update, so the window already has the new
        // color when a sheet is opened over it.
        window.repaint();
    };
    fill(QColor(0, 200, 0));

    DialogSheet clear(&window, DialogTheme::Light, true, /*seeThrough=*/true);
    clear.open();
    // Samples near the corner, away from the card, where only the dimming is drawn.
    const QColor dim = clear.grab().toImage().pixelColor(2, 2);
    EXPECT_LT(dim.alpha(), 255);  // the window shows through the dimming
    clear.closeSilently();

    DialogSheet copy(&window, DialogTheme::Light, true, /*seeThrough=*/false);
    copy.open();
    QColor c = copy.grab().toImage().pixelColor(2, 2);
    // The copy of the window is part of the sheet here, so the pixel is opaque, unlike in the
    // see-through sheet.
    EXPECT_EQ(c.alpha(), 255);
    // The window's green is 200. The pixel must be darker than that yet still clearly green, which
    // tells a dimmed copy from plain black.
    EXPECT_GT(c.green(), 60);
    EXPECT_LT(c.green(), 200);  // dimmed
    EXPECT_LT(c.red(), 40);

    fill(QColor(200, 0, 0));  // the window repaints under the sheet...
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();  // ...and the copy is taken after that paint
    c = copy.grab().toImage().pixelColor(2, 2);
    // Red and green have changed places, which can only come from a copy taken after the window
    // turned red.
    EXPECT_GT(c.red(), 60);
    EXPECT_LT(c.green(), 40);
    copy.closeSilently();
}

TEST_F(QtDialogsTest, ButtonsStayInsideTheCardWhateverTheirLabels) {
    const std::vector<std::vector<std::string>> labelSets = {
        {"Playbook DB", "Formation DB"},
        {"Spielbuch-Datenbank & mehr", "Formationsdatenbank"},
        {"A very long label that no phone-sized card can hold on one line at all"},
    };
    for (const auto& labels : labelSets) {
        SCOPED_TRACE(labels.front());
        // Each round reports a closing, and expectOpenModal fails if the last round's is still
        // there.
        closed.clear();
        dialogs->alert(101, "Import DB", "Select the type of DB being imported", labels);
        DialogSheet* s = expectOpenModal();
        ASSERT_TRUE(s);
        // Lets pending layout work finish, so that the sizes measured below are the final ones.
        QCoreApplication::processEvents();
        auto buttons = s->findChildren<QPushButton*>();
        ASSERT_EQ(buttons.size(), static_cast<qsizetype>(labels.size()));
        for (auto* b : buttons) {
            // A button's position is relative to its own parent, so it is mapped into the card's
            // coordinates before the containment check.
            const QRect inCard(b->mapTo(s->card(), QPoint(0, 0)), b->size());
            EXPECT_TRUE(s->card()->rect().contains(inCard)) << b->text().toStdString();
            EXPECT_GE(b->width(), b->sizeHint().width()) << "squeezed: " << b->text().toStdString();
            EXPECT_GE(b->height(), 40);  // touch-sized
        }
        buttons.back()->click();
        settle();
        // The last button was clicked, so the result is the label count less one: "1" for the
        // pairs and "0" for the single long label.
        EXPECT_EQ(closed, (std::vector<Closed>{{101, std::to_string(labels.size() - 1), ""}}));
    }
}
