// Following links (clicked, or chosen from the keyboard and followed through
// a posted message) and the deferred delivery of form submissions.
//
// Both deferred kinds queue what they carry: each posted message takes the
// oldest entry, so every submission is delivered once with its own results
// and every keyboard choice follows its own link.
#include "platform/base/paths.h"
#include "platform/base/strings.h"
#include "platform/ui/application.h"
#include "viewer/doc_viewer.h"

namespace orvane {

namespace {

// Extensions are compared in upper case, and only their first five
// characters (".HTML" and ".HTMLX" alike).
constexpr size_t ComparedExtensionLength = 5;

bool IsHtmlExtension(const std::string& ext) { return ext == ".HTM" || ext == ".HTML"; }

bool IsImageExtension(const std::string& ext) {
    return ext == ".BMP" || ext == ".GIF" || ext == ".JPG" || ext == ".JPEG" || ext == ".PNG";
}

} // namespace

bool TDocViewer::LinkClickConsumed() {
    bool handled = false;
    if (OnHotSpotClick) OnHotSpotClick(this, LinkURL, handled);
    return handled;
}

void TDocViewer::FollowLink() {
    if (LinkClickConsumed()) return;
    const TScrollAnchor anchor = GetScrollAnchor();
    const std::string url = LinkURL;

    if (!url.empty() && url[0] == '#') {
        if (JumpToAnchor(url)) {
            PushHistory(CurrentFile, DocumentTitle, DocType, nullptr, anchor);
            RememberVisited(CurrentFile + url);
        }
        return;
    }

    const size_t hash = url.find('#');
    const std::string target = ExpandLinkFileName(url.substr(0, hash));
    const std::string anchorPart = hash == std::string::npos ? std::string() : url.substr(hash);
    const std::string ext = UpperCase(ExtractFileExt(target)).substr(0, ComparedExtensionLength);

    if (IsHtmlExtension(ext)) {
        if (target != CurrentFile) {
            OpenHTMLFile(target + anchorPart);
            RememberVisited(target + anchorPart);
        } else if (JumpToAnchor(anchorPart)) {
            PushHistory(CurrentFile, DocumentTitle, HTMLType, nullptr, anchor);
            RememberVisited(target + anchorPart);
        }
    } else if (IsImageExtension(ext)) {
        OpenImageFile(target);
    }
    // Any other kind of link is the host's, in OnHotSpotClick.
}

void TDocViewer::PostFollowLink(const std::string& url, const std::string& target) {
    LinkURL = url;
    LinkTarget = target;
    PendingFollow.emplace_back(url, target);
    if (!PostMessage(Handle(), WM_FOLLOW_LINK)) PendingFollow.pop_back();
}

void TDocViewer::DeferredFollowLink() {
    if (PendingFollow.empty()) return;
    std::pair<std::string, std::string> link = std::move(PendingFollow.front());
    PendingFollow.pop_front();
    LinkURL = std::move(link.first);
    LinkTarget = std::move(link.second);
    FollowLink();
}

void TDocViewer::QueueFormSubmit(TObject*, const std::string& action, const std::string& target,
                                 const std::string& encType, const std::string& method,
                                 std::unique_ptr<TStringList> results) {
    if (!onFormSubmit_) return;
    PendingSubmit.push_back(TPendingSubmit{action, target, encType, method, std::move(results)});
    // Without a window to post to, nothing would ever deliver it: it is
    // dropped with its results instead of waiting in the queue.
    if (!PostMessage(Handle(), WM_FORM_SUBMIT)) PendingSubmit.pop_back();
}

void TDocViewer::DeliverFormSubmit() {
    if (PendingSubmit.empty()) return;
    // Taken out first: the host's handler owns the results, and a handler
    // that submits again or fails cannot make this one go twice.
    TPendingSubmit submit = std::move(PendingSubmit.front());
    PendingSubmit.pop_front();
    if (onFormSubmit_)
        onFormSubmit_(this, submit.Action, submit.Target, submit.EncType, submit.Method,
                      std::move(submit.Results));
}

} // namespace orvane
