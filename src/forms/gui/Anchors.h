#pragma once
// Designed positions that follow their container's size. A child widget whose dynamic property
// "anchors" names sides ("left|top|right|bottom") keeps its designed distance to each named side when
// the container is resized: anchored on both sides of an axis it stretches, on the far side only it
// moves, otherwise it stays. The container's size when AnchorChildren runs is the designed size.
class QWidget;

void AnchorChildren(QWidget* container);
// Takes an anchored child's current geometry as its designed place (after code moved or resized it).
void Reanchor(QWidget* child);
