#pragma once
// The program block: the twelve windows created in their order, owned for the whole run and
// destroyed in reverse order, the main window last.
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class TMainForm;

class TProgram {
public:
    TProgram();
    ~TProgram();   // DestroyWindows
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    // Creates the windows; the main window's creation runs its settings pass.
    void CreateWindows();
    // Destroys the side windows from the last to the first, then the main window, whose exit
    // steps save the settings; an error there is shown.
    void DestroyWindows();
    // The windows in creation order.
    const std::vector<QWidget*>& Windows() const { return order_; }
    TMainForm* Main() const;

private:
    std::vector<QWidget*> order_;
};

// The whole run: windows, language, message loop. Returns the program's exit code. `shown`, when
// given, runs once the main window is shown, before the message loop (the start-up benchmark
// watches the list being drawn there).
int RunKivo(int argc, char** argv, const std::function<void(TMainForm&)>& shown = {});
