/*
 * Runs the application object with real Qt windows and event loops and checks its icon, title,
 * message boxes, error reports and the way it ends. Most loop tests follow one path: Run shows the
 * form, its OnShow handler arms a timer or posts messages, and a handler calls Terminate, which
 * makes Run return. ModalBoxWatcher records each message box and answers it, so a modal box does
 * not block the test. The order of posted messages, timer ticks and the end request is what
 * several of these tests are about.
 */
#include "ui/desktop_application.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QImage>
#include <QWidget>
#include <chrono>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "assets/pictures.h"
#include "modal_box_watcher.h"
#include "ui/form.h"
#include "ui/qt/native.h"
#include "ui/timer.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kTitle = "Ворталон - SQL";

// Posts a message behind those already waiting, as another part of the program would.
template <typename Function>
void Post(Function function) {
    // Queued even though the caller is on the same thread: the function runs when the loop reaches
    // it, not inside this call.
    QMetaObject::invokeMethod(QCoreApplication::instance(), function, Qt::QueuedConnection);
}

// The application is built before each test body and destroyed after it, so forms and timers local
// to a body are gone before the application they refer to.
class ApplicationTest : public testing::Test {
  protected:
    ApplicationTest() { application.SetTitle(kTitle); }

    ui::DesktopApplication application;
};

TEST(ApplicationIdentity, TheGivenIconIsTheIconOfTheApplicationAndItsWindows) {
    const auto png = assets::IconPng();
    // Both sides are brought to one pixel format, so that the comparison is about the picture and
    // not about how it is stored.
    const QImage icon = QImage::fromData(png.data(), static_cast<int>(png.size()), "PNG")
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(icon.isNull());
    const auto shown = [](const QIcon& shown_icon) {
        // 32 by 32 is the picture's own size, so no scaling alters the pixels.
        return shown_icon.pixmap(32, 32).toImage().convertToFormat(
            QImage::Format_ARGB32_Premultiplied);
    };

    // Built here with an icon instead of coming from ApplicationTest, because Qt allows only one
    // application object at a time.
    ui::DesktopApplication application({"vortalon-sql", png});
    ui::Form form(application);

    EXPECT_EQ(shown(QApplication::windowIcon()), icon);
    EXPECT_EQ(shown(ui::NativeWidget(form).windowIcon()), icon);
}

// The program's icon picture as Qt reads it for the application: a PNG, which never passes
// through the JPEG decoder.
TEST(ApplicationIdentity, TheIconPictureIsA32PixelSquareWithTransparentCornersToQt) {
    const auto png = assets::IconPng();
    const QImage icon = QImage::fromData(png.data(), static_cast<int>(png.size()), "PNG");
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.width(), 32);
    EXPECT_EQ(icon.height(), 32);
    EXPECT_TRUE(icon.hasAlphaChannel());
    // The corner must be fully transparent and the centre fully opaque, so a picture that lost its
    // alpha channel fails.
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(icon.pixel(16, 16)), 255);
}

TEST_F(ApplicationTest, DefaultErrorReportShowsTheMessageWithTheTitleAndTheErrorIcon) {
    ui_test::ModalBoxWatcher watcher;
    // The first message has no full stop and gets one; the second ends with one and must not get
    // another.
    application.ShowException(std::runtime_error("Невозможно записать файл"));
    application.ShowException(std::runtime_error("Form1.pFIBQuery13: lock conflict."));

    ASSERT_EQ(watcher.Boxes().size(), 2u);
    EXPECT_EQ(watcher.Boxes()[0].caption, kTitle);
    EXPECT_EQ(watcher.Boxes()[0].icon, ui::MessageIcon::Error);
    EXPECT_EQ(watcher.Boxes()[0].text, "Невозможно записать файл.");
    EXPECT_EQ(watcher.Boxes()[0].button_count, 1);
    EXPECT_EQ(watcher.Boxes()[1].text, "Form1.pFIBQuery13: lock conflict.");
}

TEST_F(ApplicationTest, AMessageBoxTakesTheTitleWhenItBringsNoCaption) {
    ui_test::ModalBoxWatcher watcher;
    // The empty caption stands for the application's title; the second box brings its own and
    // keeps it.
    application.ShowMessageBox("Выполнено!", "", ui::MessageIcon::None);
    application.ShowMessageBox("Файл настроек не найден. Приложение будет закрыто.", "Ошибка",
                               ui::MessageIcon::Error);

    ASSERT_EQ(watcher.Boxes().size(), 2u);
    EXPECT_EQ(watcher.Boxes()[0].caption, kTitle);
    EXPECT_EQ(watcher.Boxes()[0].text, "Выполнено!");
    EXPECT_EQ(watcher.Boxes()[0].icon, ui::MessageIcon::None);
    EXPECT_EQ(watcher.Boxes()[0].button_count, 1);
    EXPECT_EQ(watcher.Boxes()[1].caption, "Ошибка");
    EXPECT_EQ(watcher.Boxes()[1].icon, ui::MessageIcon::Error);
}

TEST_F(ApplicationTest, BoxesCloseAtOnceWhileTheEndRequestIsPending) {
    ui_test::ModalBoxWatcher watcher;
    EXPECT_FALSE(application.Terminated());
    // No loop is running here: the request alone sets Terminated and must keep later boxes from
    // opening.
    application.Terminate();
    EXPECT_TRUE(application.Terminated());

    application.ShowMessageBox("Выполнено!", "", ui::MessageIcon::None);
    application.ShowException(std::runtime_error("late error"));
    // Neither the plain box nor the error report was shown, so an ending program does not wait for
    // an answer.
    EXPECT_TRUE(watcher.Boxes().empty());
}

TEST_F(ApplicationTest, EndRequestEndsTheLoopAfterThePostedMessagesAndBeforeAnyTick) {
    ui::Form form(application);
    ui::Timer timer(form);
    int ticks = 0;
    // With 1 ms against the 20 ms sleep below, the timer is long due when the loop starts; a loop
    // that served timers first would count a tick.
    timer.SetInterval(1);
    timer.SetOnTimer([&] { ++ticks; });
    std::vector<int> delivered;
    form.SetOnShow([&] {
        timer.SetEnabled(true);
        for (int message = 1; message <= 3; ++message) {
            // message is captured by value because the function runs after this loop variable is
            // gone; delivered outlives the run and is taken by reference.
            Post([&delivered, message] { delivered.push_back(message); });
        }
        std::this_thread::sleep_for(20ms);  // the timer is overdue when the loop starts
        // Requested after the three posts, so they are ahead of it in the queue and must still
        // arrive, in order.
        application.Terminate();
    });

    application.Run(form);

    EXPECT_EQ(delivered, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ticks, 0);
    ui_test::ProcessEventsFor(30ms);  // nor later, outside the loop
    EXPECT_EQ(ticks, 0);
}

TEST_F(ApplicationTest, NoTickAfterTheEndRequestWhileAHandlerLetsMessagesThrough) {
    ui::Form form(application);
    ui::Timer timer(form);
    int ticks = 0;
    timer.SetInterval(1);
    timer.SetOnTimer([&] {
        ++ticks;
        // Only the first tick asks for the end. The ten turns then sleep 3 ms each, three times
        // the interval, and let messages through, so a timer still alive would tick again inside
        // its own handler.
        if (ticks == 1) {
            application.Terminate();
            for (int turn = 0; turn < 10; ++turn) {
                std::this_thread::sleep_for(3ms);
                application.ProcessMessages();
            }
        }
    });
    form.SetOnShow([&] { timer.SetEnabled(true); });

    application.Run(form);  // the quit message is retrieved inside the handler; Run still ends

    // One tick means that neither the nested message handling nor the rest of the loop ran the
    // timer again.
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(application.Terminated());
}

TEST_F(ApplicationTest, EndRequestBeforeTheLoopShowsTheFormAndEndsWithoutATick) {
    ui::Form form(application);
    ui::Timer timer(form);
    int ticks = 0;
    bool shown = false;
    timer.SetInterval(1);
    timer.SetOnTimer([&] { ++ticks; });
    form.SetOnShow([&] {
        shown = true;
        timer.SetEnabled(true);
        // Makes the 1 ms timer overdue, so that zero ticks is not just a matter of too little
        // time.
        std::this_thread::sleep_for(10ms);
    });
    application.Terminate();  // as a failed start-up does while the window is created

    application.Run(form);

    EXPECT_TRUE(shown);
    // Ending the loop does not hide the window.
    EXPECT_TRUE(ui::NativeWidget(form).isVisible());
    EXPECT_EQ(ticks, 0);
}

TEST_F(ApplicationTest, ClosingTheFormIsTheEndRequest) {
    ui::Form form(application);
    ui::Timer timer(form);
    timer.SetInterval(5);
    // As the close button does.
    timer.SetOnTimer([&] { ui::NativeWidget(form).close(); });
    form.SetOnShow([&] { timer.SetEnabled(true); });

    // Returns only because the close inside the tick counts as an end request; no handler calls
    // Terminate here.
    application.Run(form);

    EXPECT_TRUE(application.Terminated());
    EXPECT_TRUE(ui::NativeWidget(form).isVisible());  // the window stays until it is destroyed
}

TEST_F(ApplicationTest, ReportedErrorsLetTheLoopGoOn) {
    ui::Form form(application);
    ui::Timer timer(form);
    // The timer rests while a box is up, so that no tick inside the box's loop ends the run
    // (an end request closes open boxes) before the box is seen; answering re-arms it.
    ui_test::ModalBoxWatcher watcher([&](const ui_test::ModalBox&) { timer.SetEnabled(true); });
    int ticks = 0;
    timer.SetInterval(5);
    timer.SetOnTimer([&] {
        timer.SetEnabled(false);
        ++ticks;
        // Ticks 1 and 2 throw, and each opens a box whose answer arms the timer again; tick 3 ends
        // the run. That makes three ticks but two boxes.
        if (ticks < 3) {
            throw std::runtime_error("tick " + std::to_string(ticks));
        }
        application.Terminate();
    });
    form.SetOnShow([&] { timer.SetEnabled(true); });

    // Getting to tick 3 shows that an error thrown by a handler neither leaves Run nor stops it.
    application.Run(form);

    EXPECT_EQ(ticks, 3);
    ASSERT_EQ(watcher.Boxes().size(), 2u);
    EXPECT_EQ(watcher.Boxes()[0].text, "tick 1.");
    EXPECT_EQ(watcher.Boxes()[1].text, "tick 2.");
    EXPECT_EQ(watcher.Boxes()[1].caption, kTitle);
    EXPECT_EQ(watcher.Boxes()[1].icon, ui::MessageIcon::Error);
}

// Each way the toolkit runs a handler of ours, with an error that is and one that is not a
// std::exception: the error reaches the default error report and never Qt.
enum class Source { OnShow, OnTimer };

// One way of calling a handler combined with one kind of error.
struct EscapeCase {
    Source source;
    bool standard_error;
    // GoogleTest prints the parameter with this, so a failure reads "OnTimer other" instead of raw
    // bytes.
    friend std::ostream& operator<<(std::ostream& out, const EscapeCase& c) {
        // Indexed by the value of Source, so the names must stay in the order of its enumerators.
        constexpr const char* kNames[] = {"OnShow", "OnTimer"};
        return out << kNames[static_cast<int>(c.source)]
                   << (c.standard_error ? " std::exception" : " other");
    }
};

class HandlerErrors : public ApplicationTest, public testing::WithParamInterface<EscapeCase> {};

// The end request is posted from the watcher's callback instead of being made there, so it is
// handled as a message of its own. Run returns only if the error led to a box: with no report,
// nothing would ask for the end.
TEST_P(HandlerErrors, NeverEscapeIntoTheToolkit) {
    // The loop ends once the report has been answered.
    ui_test::ModalBoxWatcher watcher(
        [&](const ui_test::ModalBox&) { Post([&] { application.Terminate(); }); });
    ui::Form form(application);
    ui::Timer timer(form);
    // Copies the flag from the parameter, so the handler does not depend on GetParam when it runs.
    const auto failing = [standard = GetParam().standard_error] {
        if (standard) {
            throw std::runtime_error("handler failed");
        }
        // An int has no what(), so the report has to fall back to a fixed text.
        throw 42;
    };
    timer.SetInterval(5);
    switch (GetParam().source) {
        case Source::OnShow:
            form.SetOnShow(failing);
            break;
        case Source::OnTimer:
            timer.SetOnTimer([&] {
                // Switched off before throwing; otherwise further ticks could throw while the box
                // is up and add more than the one report expected.
                timer.SetEnabled(false);
                failing();
            });
            form.SetOnShow([&] { timer.SetEnabled(true); });
            break;
    }

    // An exception that got through Qt's event handling would surface here or end the process.
    EXPECT_NO_THROW(application.Run(form));

    ASSERT_EQ(watcher.Boxes().size(), 1u);
    EXPECT_EQ(watcher.Boxes()[0].icon, ui::MessageIcon::Error);
    // The standard error keeps its own message plus the full stop; the int gives "Unknown error."
    EXPECT_EQ(watcher.Boxes()[0].text,
              GetParam().standard_error ? "handler failed." : "Unknown error.");
}

INSTANTIATE_TEST_SUITE_P(Dispatches, HandlerErrors,
                         testing::Values(EscapeCase{Source::OnShow, true},
                                         EscapeCase{Source::OnShow, false},
                                         EscapeCase{Source::OnTimer, true},
                                         EscapeCase{Source::OnTimer, false}));

}  // namespace
