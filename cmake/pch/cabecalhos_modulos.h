// Headers that most sources of a module include, parsed once per module as its
// precompiled header. What a module does not link is left out (its include folder
// is then missing), so one list serves every module.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <nlohmann/json.hpp>

#if __has_include(<QCoroTask>)
#include <QCoroTask>
#endif
#if __has_include(<QNetworkReply>)
#include <QNetworkReply>
#endif
#if __has_include(<QQmlEngine>)
#include <QAbstractListModel>
#include <QQmlEngine>
#endif
#if __has_include(<QQuickItem>)
#include <QQuickItem>
#endif
