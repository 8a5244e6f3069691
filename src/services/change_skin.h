// In a game level: puts the worn skin on the character when the level
// starts. The standard look is the level's own (glasses and book), so it
// changes nothing.
#pragma once

#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class MeshRenderer;
class SaveManager;
class SurfaceMaterial;

class ChangeSkin : public Component {
public:
    // All authored.
    Handle<Entity> _kloynObjectHead;  // head attachments
    Handle<Entity> _RobotObjectHead;
    Handle<Entity> _FeiObjectHead;
    Handle<Entity> _kloynObject;  // body attachments
    Handle<Entity> _RobotObject;
    Handle<Entity> _FeiObject;
    Handle<Entity> _glass;  // parts of the standard look
    Handle<Entity> _book;
    Handle<MeshRenderer> _rendererHead;
    Handle<MeshRenderer> _rendererBody;
    Handle<SurfaceMaterial> _standartHead;
    Handle<SurfaceMaterial> _kloynHead;
    Handle<SurfaceMaterial> _robotHead;
    Handle<SurfaceMaterial> _feiHead;
    Handle<SurfaceMaterial> _standartBody;
    Handle<SurfaceMaterial> _kloynBody;
    Handle<SurfaceMaterial> _robotBody;
    Handle<SurfaceMaterial> _feiBody;
    Handle<SaveManager> _load;

    void describe(FieldVisitor& v) override;
    void start() override;

private:
    void wear(const Handle<Entity>& head, const Handle<Entity>& body, const Handle<SurfaceMaterial>& headMaterial,
              const Handle<SurfaceMaterial>& bodyMaterial);
};

}  // namespace ah
