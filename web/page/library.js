// SDL2's audio calls two of emscripten's library functions that only emscripten's own SDL port
// pulls in; this entry pulls them in for the SDL2 built from Debian's source.
mergeInto(LibraryManager.library, {
  quorvex_sdl_audio_needs__deps: ['$autoResumeAudioContext', '$dynCall'],
  quorvex_sdl_audio_needs: function () {},

  // The online service's requests (host/online/FetchConnection.cpp): the browser's fetch, answered
  // through quorvex_fetch_done(id, status, contentType, body, length) in a later turn of the event
  // loop, exactly once; status 0 when the service could not be reached in time.
  quorvex_fetch__deps: ['malloc', 'free'],
  quorvex_fetch: function (id, method, url, headers, body, bodyLength, timeoutMs, longest) {
    var init = { method: UTF8ToString(method), headers: {}, credentials: 'omit', cache: 'no-store' };
    UTF8ToString(headers).split('\n').forEach(function (line) {
      var colon = line.indexOf(': ');
      if (colon > 0) init.headers[line.slice(0, colon)] = line.slice(colon + 2);
    });
    if (init.method !== 'GET' && init.method !== 'HEAD')
      init.body = HEAPU8.slice(body, body + bodyLength);
    var abort = new AbortController();
    init.signal = abort.signal;
    var timer = setTimeout(function () { abort.abort(); }, timeoutMs);
    var target = UTF8ToString(url);
    var status = 0, type = '';
    var deliver = function (bytes) {
      clearTimeout(timer);
      var typeSize = lengthBytesUTF8(type) + 1;
      var typeAt = _malloc(typeSize);
      stringToUTF8(type, typeAt, typeSize);
      var bodyAt = _malloc(Math.max(1, bytes.length));
      HEAPU8.set(bytes, bodyAt);
      try {
        Module['_quorvex_fetch_done'](id, status, typeAt, bodyAt, bytes.length);
      } finally {
        _free(typeAt);
        _free(bodyAt);
      }
    };
    fetch(target, init).then(function (response) {
      status = response.status;
      type = response.headers.get('content-type') || '';
      return response.arrayBuffer();
    }).then(function (buffer) {
      if (buffer.byteLength > longest) throw new Error('the answer is over ' + longest + ' bytes');
      deliver(new Uint8Array(buffer));
    }).catch(function (error) {
      console.log('quorvex: the service at ' + target + ' did not answer: ' + error);
      status = 0;
      type = '';
      deliver(new Uint8Array(0));
    });
  },
});
