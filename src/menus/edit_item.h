#pragma once
// Editing the value of one menu entry on the edit row.

#include "menus/menu.h"

namespace menu {

enum class MenuPlace { Main, Submenu };

// Lets the user change the entry's value; marks it edited when a value is
// stored.
void EditItem(MenuItem& item, MenuPlace place);

}  // namespace menu
