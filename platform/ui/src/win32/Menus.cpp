// A form's main menu as a native menu bar, made anew whenever an item or the
// menu changes, so that what Windows shows (captions, checks, enabled
// states, radio marks, pictures) is always the items' state.
#include "NativeBackend.h"
#include "text/utf16.h"

namespace ui::win32 {

// Appends a native item for each visible MenuItem child of owner that has a record in items_,
// recursing into each item that has children of its own.
void NativeBackend::AddMenuItems(HMENU menu, const Component& owner) {
  for (const auto& child : owner.Components()) {
    auto* item = dynamic_cast<MenuItem*>(child.get());
    if (item == nullptr || !item->Visible()) continue;
    auto record = items_.find(item);
    if (record == items_.end()) continue;
    MENUITEMINFOW mii{};
    mii.cbSize = sizeof mii;
    // A caption of "-" becomes a separator with no command id, so it sends no command.
    if (item->Caption() == "-") {
      mii.fMask = MIIM_FTYPE;
      mii.fType = MFT_SEPARATOR;
      InsertMenuItemW(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &mii);
      continue;
    }
    std::wstring caption = plat::Utf8ToWide(item->Caption());
    mii.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE | MIIM_DATA | MIIM_FTYPE;
    mii.fType = MFT_STRING | (item->RadioItem() ? MFT_RADIOCHECK : 0);
    mii.fState = (item->Checked() ? MFS_CHECKED : 0) | (item->Enabled() ? 0 : MFS_DISABLED);
    mii.wID = record->second.id;
    mii.dwItemData = reinterpret_cast<ULONG_PTR>(record->second.name.c_str());
    mii.dwTypeData = caption.data();
    if (!item->Components().empty()) {
      mii.fMask |= MIIM_SUBMENU;
      // A new submenu is made on every rebuild; DestroyMenu on the old bar destroys its submenus
      // along with it.
      mii.hSubMenu = CreatePopupMenu();
      AddMenuItems(mii.hSubMenu, *item);
    }
    if (!item->Bitmap().empty()) {
      mii.fMask |= MIIM_BITMAP;
      // Bitmaps are cached by name in MenuBitmap, so a rebuild reuses them.
      mii.hbmpItem = MenuBitmap(item->Bitmap());
    }
    InsertMenuItemW(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &mii);
  }
}

// A null bar removes the menu from the form, for instance when its menuSource is not a registered
// MainMenu.
void NativeBackend::RebuildMenu(Native& form) {
  HMENU old = GetMenu(form.hwnd);
  HMENU bar = nullptr;
  if (form.menuSource != nullptr && menus_.count(form.menuSource) != 0) {
    bar = CreateMenu();
    AddMenuItems(bar, *form.menuSource);
  }
  SetMenu(form.hwnd, bar);
  // The old menu is destroyed only after SetMenu has detached it from the window.
  if (old != nullptr) DestroyMenu(old);
  DrawMenuBar(form.hwnd);
}

void NativeBackend::MenusChanged(const MainMenu* menu) {
  // Items without a MainMenu owner pass null, which changes no form.
  if (menu == nullptr) return;
  for (auto& [c, n] : natives_)
    if (n->kind == Kind::Form && n->menuSource == menu) RebuildMenu(*n);
}

}  // namespace ui::win32
