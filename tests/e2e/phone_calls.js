// Put in a page before its own script runs: records the page's calls to the
// vibrator and the wake lock (still calling through) and every state its seat
// shows, in window.phoneCalls, so a test can see what the page asked of the
// phone.
(() => {
  const calls = { vibrations: [], lockRequests: 0, locks: [], lockErrors: [], states: [] };
  window.phoneCalls = calls;
  const stateText = () => {
    const state = document.getElementById('state');
    return state ? state.textContent : '';
  };
  if (navigator.vibrate) {
    const vibrate = navigator.vibrate.bind(navigator);
    navigator.vibrate = (pattern) => {
      calls.vibrations.push({ pattern: pattern, state: stateText() });
      return vibrate(pattern);
    };
  }
  if (navigator.wakeLock) {
    const request = navigator.wakeLock.request.bind(navigator.wakeLock);
    navigator.wakeLock.request = async (type) => {
      calls.lockRequests += 1;
      try {
        const lock = await request(type);
        calls.locks.push(lock);
        return lock;
      } catch (e) {
        calls.lockErrors.push(String(e));
        throw e;
      }
    };
  }
  calls.held = () => calls.locks.filter((lock) => !lock.released).length;
  document.addEventListener('DOMContentLoaded', () => {
    new MutationObserver(() => {
      const text = stateText();
      if (calls.states[calls.states.length - 1] !== text) calls.states.push(text);
    }).observe(document.getElementById('state'), { childList: true, characterData: true, subtree: true });
  });
})();
