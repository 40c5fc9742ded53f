// Slime hunt: click the slime before it hops away. Rounds of thirty seconds; the best score is
// kept in this browser's storage. Also the time since the page was loaded, so a reload shows.
(function () {
  var board = document.getElementById('board'), target = document.getElementById('target');
  var scoreText = document.getElementById('score'), leftText = document.getElementById('left');
  var bestText = document.getElementById('best'), note = document.getElementById('note');
  var button = document.getElementById('start'), clock = document.getElementById('clock');
  var score = 0, left = 0, tick = null, hop = null, loaded = Date.now();
  var best = parseInt(localStorage.getItem('vorlund.best') || '0', 10) || 0;
  bestText.textContent = best;

  function two(n) { return (n < 10 ? '0' : '') + n; }
  function showClock() {
    var s = Math.floor((Date.now() - loaded) / 1000);
    clock.textContent = two(Math.floor(s / 3600)) + ':' + two(Math.floor(s / 60) % 60) + ':' + two(s % 60);
  }
  function place() {
    var w = board.clientWidth - target.offsetWidth, h = board.clientHeight - target.offsetHeight - 30;
    target.style.left = Math.floor(Math.random() * Math.max(w, 1)) + 'px';
    target.style.top = Math.floor(Math.random() * Math.max(h, 1)) + 'px';
    clearTimeout(hop);
    if (left > 0) hop = setTimeout(place, Math.max(500, 1300 - score * 25));
  }
  function end() {
    clearInterval(tick);
    clearTimeout(hop);
    if (score > best) {
      best = score;
      localStorage.setItem('vorlund.best', String(best));
      bestText.textContent = best;
    }
    note.textContent = '本局结束：击退 ' + score + ' 只史莱姆。再来一局？';
    button.disabled = false;
  }
  button.addEventListener('click', function () {
    score = 0; left = 30;
    scoreText.textContent = score; leftText.textContent = left;
    note.textContent = '';
    button.disabled = true;
    place();
    tick = setInterval(function () {
      left -= 1;
      leftText.textContent = left;
      if (left <= 0) end();
    }, 1000);
  });
  target.addEventListener('mousedown', function () {
    if (left <= 0) return;
    score += 1;
    scoreText.textContent = score;
    target.className = 'hit';
    setTimeout(function () { target.className = ''; }, 90);
    place();
  });
  // The board alone on the whole screen, and back.
  var full = document.getElementById('full');
  full.addEventListener('click', function () {
    if (document.fullscreenElement) document.exitFullscreen(); else board.requestFullscreen();
  });
  document.addEventListener('fullscreenchange', function () {
    full.textContent = document.fullscreenElement ? '退出全屏' : '全屏';
  });

  // Keys: counted in the HUD and sent to the game server as the game's input; the lamp is lit
  // while this page has the keyboard.
  var keysText = document.getElementById('keys'), lamp = document.getElementById('keyboard'), keys = 0;
  document.addEventListener('keydown', function (e) {
    keys += 1;
    keysText.textContent = keys;
    fetch('/game/3422/input?key=' + encodeURIComponent(e.code || e.key), { cache: 'no-store' }).catch(function () {});
  });
  function showKeyboard() { lamp.className = document.hasFocus() ? 'on' : ''; }
  window.addEventListener('focus', showKeyboard);
  window.addEventListener('blur', showKeyboard);
  setInterval(showKeyboard, 500);

  // Notifications and the player's position, as games ask for them.
  var status = document.getElementById('status');
  var serverName = document.getElementById('server').textContent;
  function notifyNow() {
    new Notification('沃伦德', { body: '史莱姆入侵了 ' + serverName + '！' });
    status.textContent = '已发送通知';
  }
  document.getElementById('notify').addEventListener('click', function () {
    if (!('Notification' in window)) { status.textContent = '此浏览器不支持通知'; return; }
    if (Notification.permission === 'granted') { notifyNow(); return; }
    Notification.requestPermission().then(function (answer) {
      status.textContent = '通知权限：' + answer;
      if (answer === 'granted') notifyNow();
    });
  });
  document.getElementById('nearby').addEventListener('click', function () {
    if (!navigator.geolocation) { status.textContent = '无法获取位置'; return; }
    navigator.geolocation.getCurrentPosition(function () { status.textContent = '已获取位置'; },
                                             function (e) { status.textContent = '未获得位置：' + e.message; });
  });
  if ('Notification' in window) status.textContent = '通知权限：' + Notification.permission;
  showClock();
  showKeyboard();
  setInterval(showClock, 1000);

  // Recharge and third-party login open small windows of this site; the login window answers
  // through window.opener.
  document.getElementById('recharge').addEventListener('click', function (event) {
    event.preventDefault();
    window.open(this.href, 'recharge', 'width=480,height=360');
  });
  document.getElementById('bind').addEventListener('click', function () {
    window.open('/game/3422/bind', 'bind', 'width=420,height=300');
  });
  var bound = document.getElementById('bound');
  window.addEventListener('message', function (event) {
    if (event.origin !== window.location.origin || !event.data || event.data.kind !== 'bound') return;
    bound.textContent = '已绑定 ' + String(event.data.account);
    bound.hidden = false;
  });
  // An advertisement nobody clicked for: browsers block such popups, and so must any host.
  setTimeout(function () {
    window.open('/game/3422/news?id=2&popup=auto', 'ad', 'width=400,height=300');
  }, 1500);
})();
