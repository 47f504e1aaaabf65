#include "battleui/OrdersMenu.h"

// Stand-in until the orders menu is built.
bool OrdersMenu::IsShown() { return false; }
void OrdersMenu::Close() {}
void OrdersMenu::Toggle() {}
bool OrdersMenu::IsMouseOver() { return false; }
