#pragma once

class QWidget;

// A button's access key (Alt and the underlined letter) presses the button at once, as a
// Windows or GTK button does; Qt would first show it held down for a tenth of a second, a wait
// the user feels in front of every window such a key opens.
namespace AccessKeys {
void pressAtOnce(QWidget* window);
}
