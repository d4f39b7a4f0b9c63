// AreaFocavel: a focusable, pressable area of the settings pages around its
// child: corner radius 9 (or a circular ring), grows to 1.06 when focused.
//   aoAtivar, circular, no
import QtQuick
import Zuna

AlvoFocavel {
    raio: 9
    escalaFoco: 1.06
    Accessible.role: Accessible.Button
}
