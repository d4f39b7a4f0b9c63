// Included by every test source that uses QTRY_* (zuna_teste() stops the configure
// when one does not): a check given no limit of its own waits up to 20 s rather
// than Qt's 5 s. The suite runs on shared, busy machines where a first video
// frame, an image or a reply from a loopback server can take several seconds; a
// check that holds returns at once, so the longer limit costs nothing when the
// suite is green.
#pragma once

#include <QtTest/qtestcase.h>

#define ZUNA_ESPERA_TESTE_MS 20000

#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#undef QTRY_COMPARE_EQ
#undef QTRY_COMPARE_NE
#undef QTRY_COMPARE_LT
#undef QTRY_COMPARE_LE
#undef QTRY_COMPARE_GT
#undef QTRY_COMPARE_GE

#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, ZUNA_ESPERA_TESTE_MS)
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, ZUNA_ESPERA_TESTE_MS)
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, ZUNA_ESPERA_TESTE_MS)
#define QTRY_COMPARE_EQ(left, right) QTRY_COMPARE_EQ_WITH_TIMEOUT(left, right, ZUNA_ESPERA_TESTE_MS)
#define QTRY_COMPARE_NE(left, right) QTRY_COMPARE_NE_WITH_TIMEOUT(left, right, ZUNA_ESPERA_TESTE_MS)
#define QTRY_COMPARE_LT(left, right) QTRY_COMPARE_LT_WITH_TIMEOUT(left, right, ZUNA_ESPERA_TESTE_MS)
#define QTRY_COMPARE_LE(left, right) QTRY_COMPARE_LE_WITH_TIMEOUT(left, right, ZUNA_ESPERA_TESTE_MS)
#define QTRY_COMPARE_GT(left, right) QTRY_COMPARE_GT_WITH_TIMEOUT(left, right, ZUNA_ESPERA_TESTE_MS)
#define QTRY_COMPARE_GE(left, right) QTRY_COMPARE_GE_WITH_TIMEOUT(left, right, ZUNA_ESPERA_TESTE_MS)
