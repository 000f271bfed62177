#pragma once

class QGroupBox;
class QWidget;

namespace mivora {

struct Settings;

// The "Humanization" panel: the switch for human-like behaviour and its three groups of
// parameters, every widget bound to its setting.
QGroupBox* build_humanization_panel(Settings& settings, QWidget* parent);

}  // namespace mivora
