#include "shell/chromium/headless_window.h"

#include <fmt/core.h>

#include "os/encoding.h"
#include "os/uuid.h"
#include "shell/assets.h"
#include "shell/chromium/browser.h"
#include "shell/chromium/devtools.h"

namespace ondrel::shell::chromium {
namespace {

// A binding only carries text one way. This makes of it what WebKit offers: a message with a reply.
constexpr std::string_view channel_script = R"js(
  const waiting = [];
  window.ondrelChannel = {
    postMessage: (text) => new Promise((resolve) => ondrelSend(`${waiting.push(resolve)} ${text}`)),
    settle: (number, reply) => waiting[number - 1](reply),
  };
)js";

/// The page and its connection. Calls that wait for the main thread keep it alive.
class Page final : public PageWindow, public std::enable_shared_from_this<Page> {
public:
    Page(os::Descriptor socket, ExportWindowDefinition definition, Host host)
        : m_definition(std::move(definition)), m_host(std::move(host)),
          m_devtools(std::move(socket),
                     {std::bind_front(&Page::on_event, this), m_definition.on_lost}),
          m_close_on_stop(m_host.stop, [this] { m_devtools.close(); }) {}

    [[nodiscard]] DevTools& devtools() { return m_devtools; }

    Result<void> load() {
        if (auto attached = attach(); !attached)
            return attached;
        const std::string start_up = fmt::format("{{ {} Object.assign(localStorage, {}); }}",
                                                 channel_script, m_host.local_storage);
        const std::vector<std::pair<std::string_view, Json>> steps{
            {"Page.enable", Json::object()},
            {"Runtime.enable", Json::object()},
            {"Inspector.enable", Json::object()},
            {"Runtime.addBinding", {{"name", "ondrelSend"}}},
            {"Page.addScriptToEvaluateOnNewDocument", {{"source", start_up}}},
            {"Emulation.setDeviceMetricsOverride",
             {{"width", m_definition.width},
              {"height", m_definition.height},
              {"deviceScaleFactor", 1},
              {"mobile", false}}},
            {"Fetch.enable",
             {{"patterns",
               Json::array({{{"urlPattern", m_origin + "/*"}}, {{"resourceType", "Document"}}})}}},
            {"Page.navigate", {{"url", m_page_url}}},
        };
        for (const auto& [method, parameters] : steps) {
            if (const auto result = m_devtools.call(method, parameters); !result)
                return fail(result.error());
        }
        return {};
    }

    [[nodiscard]] std::string_view label() const override { return m_definition.label; }
    void listen(const std::string& /*event*/) override {}
    [[nodiscard]] bool is_fullscreen() const override { return false; }
    void set_fullscreen(bool /*fullscreen*/) override {}

private:
    Result<std::string> call_for_text(std::string_view method, const Json& parameters,
                                      std::string_view key) {
        const auto result = m_devtools.call(method, parameters);
        if (!result)
            return fail(result.error());
        if (!result->contains(key) || !result->at(key).is_string())
            return fail(fmt::format("{} gave no {}", method, key));
        return result->at(key).get<std::string>();
    }

    Result<void> attach() {
        const auto target =
            call_for_text("Target.createTarget", {{"url", "about:blank"}}, "targetId");
        if (!target)
            return fail(target.error());
        const auto session = call_for_text("Target.attachToTarget",
                                           {{"targetId", *target}, {"flatten", true}}, "sessionId");
        if (!session)
            return fail(session.error());
        m_devtools.enter_session(*session);
        return {};
    }

    void on_event(const std::string& method, const InputJson& event) {
        if (method == "Fetch.requestPaused")
            serve(event.at("requestId"), event.at("request").at("url"),
                  event.at("resourceType") == "Document");
        else if (method == "Runtime.bindingCalled")
            forward_call(event.at("payload"));
        else if (method == "Inspector.targetCrashed")
            m_devtools.close();
    }

    void serve(const std::string& request, const std::string& url, bool is_navigation) {
        if (is_navigation ? !is_same_page(url, m_page_url) : !url.starts_with(m_origin))
            return m_devtools.send("Fetch.failRequest",
                                   {{"requestId", request}, {"errorReason", "Aborted"}});
        const std::string_view path = std::string_view(url).substr(m_origin.size());
        const AssetResponse asset = serve_asset(m_host.assets, path);
        Json headers = Json::array();
        for (const auto& [name, value] : answer_headers(path, asset.content_type))
            headers.push_back({{"name", name}, {"value", value}});
        m_devtools.send("Fetch.fulfillRequest", {{"requestId", request},
                                                 {"responseCode", asset.status},
                                                 {"responseHeaders", std::move(headers)},
                                                 {"body", os::base64_encode(asset.bytes())}});
    }

    void forward_call(const std::string& payload) {
        // Only the main thread may hold the page: this one would have to join itself to let go.
        m_host.run_on_main_thread([weak = weak_from_this(), payload] {
            if (const auto page = weak.lock())
                page->answer(payload);
        });
    }

    void answer(std::string_view payload) {
        const std::string_view number = payload.substr(0, payload.find(' '));
        m_host.bridge.answer(
            *this, payload.substr(number.size()),
            [page = shared_from_this(), number = json_text(number)](const std::string& reply) {
                const std::string script =
                    fmt::format("ondrelChannel.settle({}, {})", number, json_text(reply));
                page->m_devtools.send("Runtime.evaluate", {{"expression", script}});
            });
    }

    ExportWindowDefinition m_definition;
    Host m_host;
    // No document can guess this, so none can name a local file by an address of ours.
    std::string m_origin = "http://" + os::new_uuid_string() + ".localhost";
    std::string m_page_url = m_origin + '/' + std::string(m_definition.page);
    DevTools m_devtools;
    std::stop_callback<std::function<void()>> m_close_on_stop;
};

class HeadlessWindow final : public ExportWindow {
public:
    HeadlessWindow(Browser browser, const ExportWindowDefinition& definition, const Host& host)
        : m_browser(std::move(browser)),
          m_page(std::make_shared<Page>(std::move(m_browser.devtools), definition, host)) {}

    Result<void> load() { return m_page->load(); }

    Result<InputJson> call_devtools_method(std::string_view method,
                                           const Json& parameters) override {
        return m_page->devtools().call(method, parameters);
    }

private:
    Browser m_browser;
    std::shared_ptr<Page> m_page;
};

} // namespace

Result<std::unique_ptr<ExportWindow>> open_headless_window(const ExportWindowDefinition& definition,
                                                           const Host& host) {
    auto browser = start_browser();
    if (!browser)
        return fail(browser.error());
    auto window = std::make_unique<HeadlessWindow>(std::move(*browser), definition, host);
    if (const auto loaded = window->load(); !loaded)
        return fail(loaded.error());
    return window;
}

} // namespace ondrel::shell::chromium
