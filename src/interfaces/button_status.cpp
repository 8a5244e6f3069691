/*
 * Exposes the button flags and their click handlers by name through the field visitor. Two of the
 * flags are static, so every instance describes the same storage for them, while the other three
 * belong to each component.
 */
#include "interfaces/button_status.h"

namespace ah {

void ButtonStatus::describe(FieldVisitor& v) {
    v.field("buttonStatus", buttonStatus);
    v.field("buttonStatusHiding", buttonStatusHiding);
    v.field("chekItem", chekItem);
    v.field("buttonItemStatus", buttonItemStatus);
    v.field("chekQuest", chekQuest);
    v.method("OnButtonClick", *this, &ButtonStatus::OnButtonClick);
    v.method("OnButtonClickHiding", *this, &ButtonStatus::OnButtonClickHiding);
    v.method("OnButtonItemClick", *this, &ButtonStatus::OnButtonItemClick);
    v.method("OnButtonDropClick", *this, &ButtonStatus::OnButtonDropClick);
    v.method("OnButtonQuestClick", *this, &ButtonStatus::OnButtonQuestClick);
}

}  // namespace ah
