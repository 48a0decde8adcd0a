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
#include "shell/draw_command.h"
#include "hardcopy/hard_copy.h"
#include "text/console_text.h"
#include "text/fixed_text.h"
#include "menus/menu.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/cp932.h"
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
};
ShellState state;

void ShowTitle() { ShowTitleLine(kTitle, TheDefinition().name, sizeof TheDefinition().name); }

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
  const bool drawn = shell::DrawSurface();
  menu::ClearEditedMarks();
  Beep();
  return drawn;
}

void EraseCommand() {
  definition::CollectDefinition();
  ClearScreen();
  ShowTitle();
  menu::DrawMenu(menu::MenuPart::Whole);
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

// The Name of a batch picture when --name is not given: the definition
// file's name without its folder and extension, else the program's name.
std::string BatchName() {
  if (dos::ArgumentCount() >= 1) {
    std::string file = dos::Argument(0);
    if (file.size() >= 2 && file[0] != '-') {
      const size_t slash = file.find_last_of('/');
      if (slash != std::string::npos) file.erase(0, slash + 1);
      const size_t dot = file.find_last_of('.');
      if (dot != std::string::npos && dot > 0) file.erase(dot);
      // File names are UTF-8; the Name is kept in Shift-JIS, cut at a whole
      // character to what the definition holds.
      std::string name = cp932::FromUtf8(file);
      const size_t most = sizeof TheDefinition().name - 1;
      size_t length = 0;
      while (length < name.size()) {
        const size_t next = length + (cp932::IsLeadByte(static_cast<uint8_t>(name[length])) ? 2 : 1);
        if (next > most || next > name.size()) break;
        length = next;
      }
      name.resize(length);
      if (!name.empty()) return name;
    }
  }
  return "Zerlin";
}

// The command line's changes go into the menu entries, as if typed there,
// so that the Draw that follows collects them like any edit.
void ApplyBatchChanges(const platform::BatchRender& render) {
  menu::SetItemText(menu::Slot(definition::kSlotName).item.text,
                    (render.nameGiven ? render.nameCp932 : BatchName()).c_str());
  if (render.formulaGiven) {
    menu::MenuItem& formula = menu::Slot(definition::kSlotFormula).item;
    menu::SetItemText(formula.text, render.formulaCp932.c_str());
    formula.edited = true;
  }
  if (render.viewGiven) {
    menu::MenuItem* view = menu::SlotSubmenu(definition::kSlotView).items;
    view[definition::kViewAngleX].realValue = render.viewAngleXDeg;
    view[definition::kViewAngleZ].realValue = render.viewAngleZDeg;
  }
  if (render.gridLines != 0) {
    menu::SlotSubmenu(definition::kSlotGridAndPrinter).items[definition::kGridLines].intValue =
        static_cast<int16_t>(render.gridLines);
  }
}

// A batch picture: the screen as the menu loop leaves it after Draw was
// chosen, so the picture is the one a user gets in the window. The platform
// answers whatever would wait for a key and writes the PNG at the end.
[[noreturn]] void RunBatch(const platform::BatchRender& render) {
  ApplyBatchChanges(render);
  menu::SelectItem(definition::kSlotDraw);
  menu::DrawMenu(menu::MenuPart::Whole);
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
  ShowTitleLine(kTitle, "");
  WriteText("  ");
  WriteText(Sj(kEditionUtf8));
  menu::SetMenuLayout(0, 2, 25, 18, 1);
  definition::BuildDefinitionMenu(definition::NameEntry::Reset);
  definition::CollectDefinition();
  ShowTitle();
  SetMessagePosition(5, 25);
  menu::SelectItem(definition::kSlotName);
  menu::DrawMenu(menu::MenuPart::Whole);
  if (platform::CurrentOptions().render.Active()) RunBatch(platform::CurrentOptions().render);
  for (;;) {
    HideCursor();
    ShowTitle();
    if (state.mouseEnabled) {
      int x = 0;
      int y = 0;
      mouse::GetPosition(x, y);
      mouse::SetPosition(x, y);
    }
    const menu::MenuChoice choice = menu::RunMenu();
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
  menu::InitMenus();
  definition::InitDefinitionScreens();
  // From here there is a definition to save (F2, {SaveDef}, --save-definition).
  platform::SetSaveDefinitionHandler(definition::SaveMenuDefinition);
  expr::InitExpressionEngine();
  expr::InitSurfaceGrid();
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
