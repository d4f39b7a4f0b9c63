/*
 * Defines the libmpv C functions the engine calls as thin forwarders through a table of pointers
 * filled at run time. Whichever comes first, the background opening, `exigirMpv` or a forwarder,
 * runs `abrir` once under `std::call_once`, and callers arriving meanwhile wait for it. The
 * outcome is shared by the whole process: a complete table with an empty `falha`, or an empty
 * table with the reason. `exigirMpv` has to succeed before functions taking a handle are used,
 * since those call their pointer without testing it.
 */
#include "player/mpv_dinamico.h"

#include "player/motor_player.h"

#include <QLibrary>
#include <QString>
#include <atomic>
#include <mpv/client.h>
#include <mpv/render.h>
#include <mutex>
#include <string>
#include <thread>

namespace zuna {
namespace {

// In the shared state these are either all null or all set: `abrir` fills a local copy and hands
// it over only once every check has passed.
struct FuncoesMpv {
    unsigned long (*client_api_version)() = nullptr;
    const char *(*error_string)(int) = nullptr;
    mpv_handle *(*create)() = nullptr;
    int (*initialize)(mpv_handle *) = nullptr;
    void (*terminate_destroy)(mpv_handle *) = nullptr;
    int (*set_option)(mpv_handle *, const char *, mpv_format, void *) = nullptr;
    int (*set_option_string)(mpv_handle *, const char *, const char *) = nullptr;
    int (*command_string)(mpv_handle *, const char *) = nullptr;
    int (*command_async)(mpv_handle *, uint64_t, const char **) = nullptr;
    int (*set_property_async)(mpv_handle *, uint64_t, const char *, mpv_format, void *) = nullptr;
    int (*get_property_async)(mpv_handle *, uint64_t, const char *, mpv_format) = nullptr;
    int (*observe_property)(mpv_handle *, uint64_t, const char *, mpv_format) = nullptr;
    int (*request_log_messages)(mpv_handle *, const char *) = nullptr;
    mpv_event *(*wait_event)(mpv_handle *, double) = nullptr;
    void (*set_wakeup_callback)(mpv_handle *, void (*)(void *), void *) = nullptr;
    int (*render_context_create)(mpv_render_context **, mpv_handle *, mpv_render_param *) = nullptr;
    void (*render_context_set_update_callback)(mpv_render_context *, mpv_render_update_fn, void *) = nullptr;
    uint64_t (*render_context_update)(mpv_render_context *) = nullptr;
    int (*render_context_render)(mpv_render_context *, mpv_render_param *) = nullptr;
    void (*render_context_free)(mpv_render_context *) = nullptr;
};

// `f` and `falha` are written only inside the `call_once` on `aberto`, so code that has been
// through `funcoes()` reads them without a lock.
struct EstadoMpv {
    std::once_flag aberto;
    FuncoesMpv f;
    // Empty once the library is open and usable; else why it is not.
    std::string falha = "libmpv por abrir";
};

// A function-local static is built on first use, and C++ makes that safe when two threads arrive
// together.
EstadoMpv &estado() {
    static EstadoMpv e;
    return e;
}

// The target type is deduced from the field, so each field's signature must match libmpv's own:
// the cast checks nothing, and only a missing symbol returns false.
template <typename F> bool resolver(QLibrary &biblioteca, const char *nome, F &destino) {
    destino = reinterpret_cast<F>(biblioteca.resolve(nome));
    return destino != nullptr;
}

void abrir(EstadoMpv &e) {
    // Never unloaded: engines and their threads live until the process ends.
    QLibrary biblioteca(QStringLiteral(ZUNA_BIBLIOTECA_MPV));
    // The `QLibrary` object is local, but its destructor does not unload the library, so the
    // pointers resolved below stay valid after this function returns.
    if (!biblioteca.load()) {
        e.falha = "não foi possível abrir o libmpv: " + biblioteca.errorString().toStdString();
        return;
    }
    // Filled aside from `e.f`, so a failure halfway leaves the shared table null, which is what
    // the forwarders that need no handle test for.
    FuncoesMpv f;
    // The chain stops at the first symbol not found, leaving the later fields null; a partly
    // filled table is therefore dropped whole.
    const bool todas =
        resolver(biblioteca, "mpv_client_api_version", f.client_api_version) &&
        resolver(biblioteca, "mpv_error_string", f.error_string) && resolver(biblioteca, "mpv_create", f.create) &&
        resolver(biblioteca, "mpv_initialize", f.initialize) &&
        resolver(biblioteca, "mpv_terminate_destroy", f.terminate_destroy) &&
        resolver(biblioteca, "mpv_set_option", f.set_option) &&
        resolver(biblioteca, "mpv_set_option_string", f.set_option_string) &&
        resolver(biblioteca, "mpv_command_string", f.command_string) &&
        resolver(biblioteca, "mpv_command_async", f.command_async) &&
        resolver(biblioteca, "mpv_set_property_async", f.set_property_async) &&
        resolver(biblioteca, "mpv_get_property_async", f.get_property_async) &&
        resolver(biblioteca, "mpv_observe_property", f.observe_property) &&
        resolver(biblioteca, "mpv_request_log_messages", f.request_log_messages) &&
        resolver(biblioteca, "mpv_wait_event", f.wait_event) &&
        resolver(biblioteca, "mpv_set_wakeup_callback", f.set_wakeup_callback) &&
        resolver(biblioteca, "mpv_render_context_create", f.render_context_create) &&
        resolver(biblioteca, "mpv_render_context_set_update_callback", f.render_context_set_update_callback) &&
        resolver(biblioteca, "mpv_render_context_update", f.render_context_update) &&
        resolver(biblioteca, "mpv_render_context_render", f.render_context_render) &&
        resolver(biblioteca, "mpv_render_context_free", f.render_context_free);
    if (!todas) {
        e.falha = "o libmpv aberto não tem todas as funções esperadas";
        return;
    }
    const unsigned long versao = f.client_api_version();
    // The major version sits above the low 16 bits and the minor within them: 0x20003 gives 2 and
    // 3, shown as "2.3". Only the major has to match the headers of this build; a different minor
    // is accepted.
    if ((versao >> 16) != (MPV_CLIENT_API_VERSION >> 16)) {
        e.falha = "libmpv com API de cliente " + std::to_string(versao >> 16) + "." +
                  std::to_string(versao & 0xffff) + ", esperada " + std::to_string(MPV_CLIENT_API_VERSION >> 16) +
                  ".x";
        return;
    }
    // Reached only with every symbol found and the major version matching. The emptied `falha` is
    // what `exigirMpv` takes as success.
    e.f = f;
    e.falha.clear();
}

// A failed opening also returns normally from `abrir`, so `call_once` counts it as done: it is not
// tried again, and the same reason stands until the process ends.
const FuncoesMpv &funcoes() {
    EstadoMpv &e = estado();
    std::call_once(e.aberto, abrir, e);
    return e.f;
}

} // namespace

void abrirMpvEmFundo() {
    static std::atomic_bool pedido{false};
    // `exchange` returns the earlier value, so exactly one caller sees false and starts the
    // thread, even when several call at once.
    if (!pedido.exchange(true)) {
        // Nothing joins this thread; its result is picked up through `call_once`. A failure stays
        // silent here and surfaces when `exigirMpv` is called.
        std::thread([] { funcoes(); }).detach();
    }
}

void exigirMpv() {
    // Has to come before `falha` is read: the text starts out non-empty, and passing through
    // `call_once` is what makes the opening thread's writes visible here.
    funcoes();
    if (!estado().falha.empty()) {
        throw ErroMotor(estado().falha);
    }
}

} // namespace zuna

// The engine reaches these only after `exigirMpv` (a handle exists only once
// `mpv_create` succeeded); the two that take no handle answer without the library.
extern "C" {

// Gives 0 when the opening failed, including when a library was loaded but had the wrong major
// version, because its table was never kept.
unsigned long mpv_client_api_version(void) {
    const auto &f = zuna::funcoes();
    return f.client_api_version ? f.client_api_version() : 0;
}

// The fallback is a string literal, so the result can be used without being freed in either case.
const char *mpv_error_string(int error) {
    const auto &f = zuna::funcoes();
    return f.error_string ? f.error_string(error) : "libmpv indisponível";
}

// Null also stands for an unavailable library, the same answer libmpv gives when it cannot create
// a handle, so callers need one test for both.
mpv_handle *mpv_create(void) {
    const auto &f = zuna::funcoes();
    return f.create ? f.create() : nullptr;
}

// From here down the pointers are called untested. That holds because a handle comes from
// `mpv_create`, which returns one only when the whole table is set.
int mpv_initialize(mpv_handle *ctx) {
    return zuna::funcoes().initialize(ctx);
}

void mpv_terminate_destroy(mpv_handle *ctx) {
    zuna::funcoes().terminate_destroy(ctx);
}

int mpv_set_option(mpv_handle *ctx, const char *name, mpv_format format, void *data) {
    return zuna::funcoes().set_option(ctx, name, format, data);
}

int mpv_set_option_string(mpv_handle *ctx, const char *name, const char *data) {
    return zuna::funcoes().set_option_string(ctx, name, data);
}

int mpv_command_string(mpv_handle *ctx, const char *args) {
    return zuna::funcoes().command_string(ctx, args);
}

// `reply_userdata` passes through untouched, so the reply event carries the number the caller
// chose and can be matched to its request.
int mpv_command_async(mpv_handle *ctx, uint64_t reply_userdata, const char **args) {
    return zuna::funcoes().command_async(ctx, reply_userdata, args);
}

int mpv_set_property_async(mpv_handle *ctx, uint64_t reply_userdata, const char *name, mpv_format format,
                           void *data) {
    return zuna::funcoes().set_property_async(ctx, reply_userdata, name, format, data);
}

int mpv_get_property_async(mpv_handle *ctx, uint64_t reply_userdata, const char *name, mpv_format format) {
    return zuna::funcoes().get_property_async(ctx, reply_userdata, name, format);
}

int mpv_observe_property(mpv_handle *mpv, uint64_t reply_userdata, const char *name, mpv_format format) {
    return zuna::funcoes().observe_property(mpv, reply_userdata, name, format);
}

int mpv_request_log_messages(mpv_handle *ctx, const char *min_level) {
    return zuna::funcoes().request_log_messages(ctx, min_level);
}

mpv_event *mpv_wait_event(mpv_handle *ctx, double timeout) {
    return zuna::funcoes().wait_event(ctx, timeout);
}

// The callback and its argument go straight to the library, which then calls back with nothing of
// this file in between.
void mpv_set_wakeup_callback(mpv_handle *ctx, void (*cb)(void *d), void *d) {
    zuna::funcoes().set_wakeup_callback(ctx, cb, d);
}

// The render functions below take the context made here from a live handle, so they rest on the
// same guarantee of a full table.
int mpv_render_context_create(mpv_render_context **res, mpv_handle *mpv, mpv_render_param *params) {
    return zuna::funcoes().render_context_create(res, mpv, params);
}

void mpv_render_context_set_update_callback(mpv_render_context *ctx, mpv_render_update_fn callback,
                                            void *callback_ctx) {
    zuna::funcoes().render_context_set_update_callback(ctx, callback, callback_ctx);
}

uint64_t mpv_render_context_update(mpv_render_context *ctx) {
    return zuna::funcoes().render_context_update(ctx);
}

int mpv_render_context_render(mpv_render_context *ctx, mpv_render_param *params) {
    return zuna::funcoes().render_context_render(ctx, params);
}

void mpv_render_context_free(mpv_render_context *ctx) {
    zuna::funcoes().render_context_free(ctx);
}

} // extern "C"
