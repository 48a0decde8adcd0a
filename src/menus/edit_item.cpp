#include "menus/edit_item.h"

namespace menu {

// Values are not editable yet: the entry keeps its value.
void EditItem(MenuItem&, MenuPlace) {}

}  // namespace menu
