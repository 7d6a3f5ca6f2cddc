// Keeping the page's storage: the explorer's place lives in the browser's storage for the site,
// which a browser may clear on its own (Safari after seven days without a visit, any browser short
// of space) unless the site's storage is persistent. The page asks for that where asking shows the
// player nothing, and nowhere else: no question ever comes up.
//
// `win` gives matchMedia and navigator: the page's own (window), or a test's.
Module.korvelaKeepStorage = async function (win) {
  'use strict';
  const storage = win.navigator.storage;
  if (!storage || typeof storage.persist !== 'function') return 'no way to ask';
  // Where the storage is persistent already, there is nothing to ask.
  try {
    if (typeof storage.persisted === 'function' && (await storage.persisted())) {
      return 'kept already';
    }
  } catch (error) {
    // The answer is not known; the rules below still decide.
  }
  // Installed (the page running as an app of its own), the browser answers by itself.
  const installed =
      typeof win.matchMedia === 'function' && win.matchMedia('(display-mode: standalone)').matches;
  // Or the permission is granted already, so that the answer comes without a prompt. A browser
  // that does not know the permission (or refuses the query) tells nothing, and is not asked.
  let granted = false;
  try {
    if (win.navigator.permissions && typeof win.navigator.permissions.query === 'function') {
      const status = await win.navigator.permissions.query({ name: 'persistent-storage' });
      granted = status.state === 'granted';
    }
  } catch (error) {
    granted = false;
  }
  if (!installed && !granted) return 'not asked';
  try {
    return (await storage.persist()) ? 'asked, kept' : 'asked, not kept';
  } catch (error) {
    return 'asked, not kept';
  }
};

// Asked once, as the page loads; what came of it stays here for the page's tests.
Module.korvelaStorageKept = Module.korvelaKeepStorage(window);
