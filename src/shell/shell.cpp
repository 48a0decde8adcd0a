// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/shell.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "definition/definition.h"
#include "definition/definition_file.h"
#include "definition/definition_screens.h"
#include "definition/definition_writer.h"
#include "expr/expression_engine.h"
#include "expr/surface_grid.h"
#include "shell/batch_render.h"
#include "shell/draw_command.h"
#include "shell/live_view.h"
#include "hardcopy/hard_copy.h"
#include "text/console_text.h"
#include "text/fixed_text.h"
#include "menus/menu.h"
#include "platform/dos.h"
#include "platform/animation.h"
#include "platform/graphics.h"
#include "screen/cp932.h"
#include "platform/mouse.h"
#include "platform/platform.h"

namespace shell {
namespace {

using namespace console_text;
using definition::TheDefinition;

constexpr const char* kTitle = " Zerlin(QL R3) Ver1.3 ";
constexpr const char* kVersionText = "Ver1.3";
constexpr const char* kEditionUtf8 = "Varnholt V3 版";
constexpr size_t kArgumentBufferSize = 56;

struct ShellState {
  bool mouseEnabled{false};
  bool nameReminderShown{false};
  // Sends a form feed after a hard copy. No option sets it: the page stays,
  // so that hard copies follow one another on the paper.
  bool ejectPageAfterHardCopy{false};
  // The clock the title line shows.
  dos::Date titleDate;
  dos::Time titleTime;
};
ShellState state;

void ShowTitle() {
  state.titleDate = dos::GetDate();
  state.titleTime = dos::GetTime();
  ShowTitleLineAt(kTitle, TheDefinition().name, sizeof TheDefinition().name, state.titleDate, state.titleTime);
}

// The title line again as it was shown: a picture drawn anew by the live
// view leaves its clock alone.
void ShowTitleAsShown() {
  ShowTitleLineAt(kTitle, TheDefinition().name, sizeof TheDefinition().name, state.titleDate, state.titleTime);
}

// Returns whether a surface was drawn (false: no name, or a definition that
// does not compile).
bool DrawCommand() {
  Locate(40, 0, 0);
  ClearToEndOfLine();
  definition::CollectDefinition();
  ShowTitle();
  menu::DrawMenu(menu::MenuPart::Whole);
  if (fixed_text::Length(TheDefinition().name) == 0) {
    state.nameReminderShown = true;
    ShowMessage(Sj("まず Name をセットすること、Enter をタイプの後,変更出来る "));
    menu::SelectItem(definition::kSlotName);
    menu::DrawMenu(menu::MenuPart::Whole);
    Beep();
    return false;
  }
  if (state.nameReminderShown) {
    Locate(41, 0, 22);
    ClearToEndOfLine();
    NewLine();
    ClearToEndOfLine();
    state.nameReminderShown = false;
    // Rows 22 and 23 hold menu entries too: the whole menu again.
    menu::DrawMenu(menu::MenuPart::Whole);
  }
  ShowTitle();
  // A Draw that drew cleared the edited marks; one that failed leaves them
  // for the next.
  const bool drawn = shell::DrawSurface();
  live_view::SetPictureShown(drawn);
  Beep();
  return drawn;
}

void EraseCommand() {
  definition::CollectDefinition();
  ClearScreen();
  ShowTitle();
  menu::DrawMenu(menu::MenuPart::Whole);
  live_view::SetPictureShown(false);
}

// The picture drawn anew after a change of the live view: the screen that
// Erase and then Draw would leave, the same pixels, with the menu as it is,
// but without the beeps (the title keeps its clock), and an open sub-menu
// shown again over the picture. Only a change that needs the surface
// computed again computes it, and the window shows the new screen when it
// is whole.
void RedrawPicture() {
  definition::CollectDefinition();
  // A Name emptied since the Draw: Draw would only ask for one, so the
  // picture stays as it is and the menu shows the new values.
  if (fixed_text::Length(TheDefinition().name) == 0) {
    menu::DrawMenu(menu::MenuPart::Whole);
    return;
  }
  graphics::BeginWholeScreen();
  ClearScreen();
  ShowTitleAsShown();
  menu::DrawMenu(menu::MenuPart::Whole);
  const bool drawn = shell::DrawSurface(shell::DrawSound::Silent);
  live_view::SetPictureShown(drawn);
  // The sub-menu the user works in stays readable over the new picture.
  menu::DrawMenu(menu::MenuPart::OpenSubmenu);
  // As the main loop does after every command.
  HideCursor();
  ShowTitleAsShown();
  graphics::EndWholeScreen();
}

// Works the menu until a command is chosen, carrying out what the user asks
// of the live view on the way.
menu::MenuChoice RunMenuWithLiveView() {
  for (;;) {
    const menu::MenuChoice choice = menu::RunMenu();
    if (choice.view.kind == menu::ViewRequest::Kind::None) return choice;
    switch (live_view::Carry(choice.view)) {
      case live_view::Outcome::Redraw: RedrawPicture(); break;
      case live_view::Outcome::ShowMenu: menu::DrawMenu(menu::MenuPart::Whole); break;
      case live_view::Outcome::Nothing: break;
    }
  }
}

void HardCopyCommand() {
  if (state.mouseEnabled) mouse::SetPosition(10, 470);
  definition::CollectDefinition();
  hardcopy::PrinterLineFeed();
  Beep();
  hardcopy::PrinterLineFeed();
  const definition::PrintSetting& print = TheDefinition().print;
  hardcopy::VGAHardCopy(hardcopy::PrinterType::EscP, 0, 639, 0, 455, hardcopy::kDensityTriple, print.printerOffset,
                        print.printerDouble ? hardcopy::PrintScale::Double : hardcopy::PrintScale::Natural);
  Beep();
  if (state.ejectPageAfterHardCopy) hardcopy::PrinterFormFeed();
  hardcopy::EndPrinterJob();
  menu::SelectItem(definition::kSlotName);
  menu::DrawMenu(menu::MenuPart::Whole);
}

void InitCommand() {
  definition::BuildDefinitionMenu(definition::NameEntry::Keep);
  definition::CollectDefinition();
  menu::SelectItem(definition::kSlotFormula);
  menu::DrawMenu(menu::MenuPart::Whole);
}

[[noreturn]] void RefuseMouse() {
  char count[8];
  WriteText(kTitle);
  NewLine();
  WriteText("  Mouse Type: ");
  std::snprintf(count, sizeof count, "%5d", mouse::Reset());
  WriteText(count);
  WriteText("  no mouse driver!    hit any key");
  WaitForKey();
  dos::Exit(1);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

CommandLineOptions ParseCommandLine(int argumentCount, const char* const* arguments) {
  CommandLineOptions options;
  for (int i = argumentCount - 1; i >= 0; --i) {
    char argument[kArgumentBufferSize + 1];
    fixed_text::Copy(argument, kArgumentBufferSize, arguments[i]);
    argument[kArgumentBufferSize] = '\0';
    if (argument[0] != '-') continue;
    char letter = argument[1];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter == 'M') {
      options.useMouse = true;
    } else if (letter == 'C' && argument[2] != '\0') {
      const bool twoDigits = argument[3] != '\0';
      if (!IsDigit(argument[2]) || (twoDigits && !IsDigit(argument[3]))) continue;
      int colour = argument[2] - '0';
      if (twoDigits) colour = 10 * colour + (argument[3] - '0');
      options.colourGiven = true;
      options.colour = static_cast<uint16_t>(colour);
    }
  }
  return options;
}

void ReadOptions() {
  std::vector<const char*> arguments;
  for (int i = 0; i < dos::ArgumentCount(); ++i) arguments.push_back(dos::Argument(i));
  const CommandLineOptions options = ParseCommandLine(static_cast<int>(arguments.size()), arguments.data());
  if (options.colourGiven) menu::SetMenuColour(options.colour);
  if (options.useMouse) {
    if (mouse::Reset() >= 3) RefuseMouse();
    mouse::ShowPointer();
    mouse::SetPosition(50, 400);
    state.mouseEnabled = true;
  }
}

void ShowGuide() {
  static const char* const kLines[] = {
      " Zerlin(QL R3) Ver1.3 ",
      " 起動：MORVAT <file_name> <-M> <-Ccc>",
      "    file_name :デフォールト指示ファイル名 ZERLIN.FX",
      "    -M         :Mouse が使える",
      "    -Ccc       :menu 指示色を cc に設定",
      " まず Name をセットすること",
      " Enter をタイプの後,変更出来る",
      " 数式: 2*X*Cos(Y) のように X,Y の関数として表わす",
      " Sin, Cos, Ln, Log, Exp, Sqrt, Tan, ATan, ACos, ASin,",
      "   Sinh, Cosh, Tanh, ^  が使える、大/小文字は問わない",
      " Parameter A,B,C,D 等の名前は変えられる",
      "   A,B,C,D は X,Y,A,B,C の関数であっても良い",
      "   評価順は上からである",
      " 計算中に 'E' をタイプすると中断出来る",
      " HardCopy    : Printer は ESC/P を使う",
      " PrinterOfset: 用紙左マージン指定",
      " Printer  x2 : Yes=x2/No=x1 指定",
  };
  int row = 4;
  for (const char* line : kLines) {
    Locate(42, 23, row++);
    WriteText(Sj(line));
    WriteText("  ");
  }
}

// The title line of the program's first screen.
void ShowStartLine() {
  ShowTitleLine(kTitle, "");
  WriteText("  ");
  WriteText(Sj(kEditionUtf8));
}

// A batch animation: each frame the screen that a batch picture of its
// value gives, drawn on a screen cleared as the program's first one is.
// A change of view only draws the surface computed for the first frame
// again; a parameter's new number computes it anew. Nothing is drawn
// before every value is known to be one the menu takes.
[[noreturn]] void RunAnimation(const BatchRender& render) {
  std::string error;
  if (!CheckSweepTarget(render.sweep, error)) {
    std::fprintf(stderr, "morvat: %s\n", error.c_str());
    dos::Exit(2);
  }
  if (!platform::BeginAnimation(error)) {
    std::fprintf(stderr, "morvat: animation not written: %s\n", error.c_str());
    dos::Exit(1);
  }
  ApplyBatchChanges(render);
  for (int k = 0; k < render.sweep.frames; ++k) {
    if (k > 0) {
      ClearScreen();
      ShowStartLine();
    }
    ApplySweepValue(render.sweep, k);
    menu::SelectItem(definition::kSlotDraw);
    const bool drawn = DrawCommand();
    HideCursor();
    ShowTitle();
    if (!drawn) dos::Exit(1);
    if (!platform::AddAnimationFrame(error)) {
      std::fprintf(stderr, "morvat: animation not written: %s\n", error.c_str());
      dos::Exit(1);
    }
  }
  dos::Exit(0);
}

// A batch picture: the screen as the menu loop leaves it after Draw was
// chosen, so the picture is the one a user gets in the window. The platform
// answers whatever would wait for a key and writes the PNG at the end.
[[noreturn]] void RunBatch(const BatchRender& render) {
  if (platform::CurrentOptions().animation) RunAnimation(render);
  ApplyBatchChanges(render);
  menu::SelectItem(definition::kSlotDraw);
  // Draw shows the whole menu itself before it draws.
  const bool drawn = DrawCommand();
  HideCursor();
  ShowTitle();
  // A definition that does not compile ends the Draw; its message went to
  // standard error.
  dos::Exit(drawn ? 0 : 1);
}

void RunShell() {
  ReadOptions();
  ClearScreen();
  definition::CollectDefinition();
  ShowStartLine();
  menu::SetMenuLayout(0, 2, 25, 18, 1);
  definition::BuildDefinitionMenu(definition::NameEntry::Reset);
  definition::CollectDefinition();
  ShowTitle();
  SetMessagePosition(5, 25);
  menu::SelectItem(definition::kSlotName);
  // A batch picture shows the menu as its Draw leaves it: the menu before
  // would never be seen.
  if (platform::CurrentOptions().Unattended()) RunBatch(CurrentBatchRender());
  menu::DrawMenu(menu::MenuPart::Whole);
  platform::StartUpDone();
  for (;;) {
    HideCursor();
    ShowTitle();
    if (state.mouseEnabled) {
      int x = 0;
      int y = 0;
      mouse::GetPosition(x, y);
      mouse::SetPosition(x, y);
    }
    const menu::MenuChoice choice = RunMenuWithLiveView();
    switch (choice.mainIndex) {
      case definition::kSlotDraw: DrawCommand(); break;
      case definition::kSlotErase: EraseCommand(); break;
      case definition::kSlotGuide:
        ShowTitle();
        ShowGuide();
        break;
      case definition::kSlotHardCopy: HardCopyCommand(); break;
      case definition::kSlotInit: InitCommand(); break;
      case definition::kSlotQuit: return;
      default: break;
    }
  }
}

void RunProgram() {
  state = ShellState{};
  live_view::Reset();
  menu::InitMenus();
  definition::InitDefinitionScreens();
  // From here there is a definition to save (F2, {SaveDef}, --save-definition).
  platform::SetSaveDefinitionHandler(definition::SaveMenuDefinition);
  platform::SetDefinitionNameHandler([] {
    const char(&name)[menu::kItemTextSize] = menu::Slot(definition::kSlotName).item.text;
    return cp932::ToUtf8(std::string(name, fixed_text::Length(name)));
  });
  expr::InitExpressionEngine();
  // A batch picture draws its lines once: keeping them for later Draws
  // would only take memory. An animation's frames after the first draw the
  // kept lines again (a turning view computes nothing more).
  const platform::Options& options = platform::CurrentOptions();
  expr::InitSurfaceGrid(options.Unattended() && !options.animation ? expr::LineKeeping::DrawnLineOnly
                                                                   : expr::LineKeeping::ForLaterDraws);
  hardcopy::InitHardCopy();
  if (!graphics::SetVideoMode(18)) {
    WriteText(Sj("VideoMode 18 が使えない"));
    NewLine();
    std::fprintf(stderr, "morvat: no window can be opened: %s\n", graphics::ModeFailureReason());
    std::fprintf(stderr, "morvat: --headless runs without a display\n");
    WaitForKey();
    dos::Exit(1);
  }
  definition::SetVersionTag(kVersionText);
  RunShell();
}

}  // namespace shell
