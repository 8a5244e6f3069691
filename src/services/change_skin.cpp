/*
 * Dresses the character from the saved skin flags. Starting loads the save and calls wear for a
 * flag that is set; wear turns on that skin's head and body attachments, hides the glass and the
 * book, and puts its materials on the shared head and body renderers. With no skin flag set
 * nothing is touched.
 */
#include "services/change_skin.h"

#include "platform/render/render_components.h"
#include "platform/render/surface_material.h"
#include "state/save_manager.h"

namespace ah {

namespace {
void show(const Handle<Entity>& h, bool on) {
    h.with([on](Entity& e) { e.setActive(on); });
}
// A material that does not resolve leaves the renderer with the one it already has.
void apply(const Handle<SurfaceMaterial>& m, const Handle<MeshRenderer>& r) {
    if (SurfaceMaterial* mat = m.get())
        r.with([mat](MeshRenderer& mr) { mat->applyTo(mr); });
}
}  // namespace

void ChangeSkin::describe(FieldVisitor& v) {
    v.field("_kloynObjectHead", _kloynObjectHead);
    v.field("_RobotObjectHead", _RobotObjectHead);
    v.field("_FeiObjectHead", _FeiObjectHead);
    v.field("_kloynObject", _kloynObject);
    v.field("_RobotObject", _RobotObject);
    v.field("_FeiObject", _FeiObject);
    v.field("_glass", _glass);
    v.field("_book", _book);
    v.field("_rendererHead", _rendererHead);
    v.field("_rendererBody", _rendererBody);
    v.field("_standartHead", _standartHead);
    v.field("_kloynHead", _kloynHead);
    v.field("_robotHead", _robotHead);
    v.field("_feiHead", _feiHead);
    v.field("_standartBody", _standartBody);
    v.field("_kloynBody", _kloynBody);
    v.field("_robotBody", _robotBody);
    v.field("_feiBody", _feiBody);
    v.field("_load", _load);
}

void ChangeSkin::start() {
    // Must come first, because the flags tested below are filled from the save.
    _load->Load();
    // The skins menu saves at most one of these flags as true. If two were set, the attachments of
    // both would show, while the materials of the later call would replace the earlier ones.
    if (_load->KloynSkin) wear(_kloynObjectHead, _kloynObject, _kloynHead, _kloynBody);
    if (_load->RobotSkin) wear(_RobotObjectHead, _RobotObject, _robotHead, _robotBody);
    if (_load->FeiSkin) wear(_FeiObjectHead, _FeiObject, _feiHead, _feiBody);
}

void ChangeSkin::wear(const Handle<Entity>& head, const Handle<Entity>& body,
                      const Handle<SurfaceMaterial>& headMaterial, const Handle<SurfaceMaterial>& bodyMaterial) {
    show(head, true);
    show(body, true);
    show(_glass, false);
    show(_book, false);
    apply(headMaterial, _rendererHead);
    apply(bodyMaterial, _rendererBody);
}

}  // namespace ah
