// The tests' shared precompiled header: the test library and what nearly every
// test includes beside it. Built once and reused by every test program.
#pragma once

#include "cabecalhos_modulos.h"

#include <QSignalSpy>
#include <QTest>
